#pragma once
// Lowers the detail of one piece of scenery to the stored detail level: at each level below
// the highest, one more of its level-of-detail group's finest entries shows the next coarser
// entry's renderers (keeping its own switching height), and one more of its five detail
// objects is hidden. Every application starts again from the scenery as authored.

#include "engine/core/component.h"
#include "engine/render/lod_group.h"

#include <string_view>
#include <vector>

class DetailSetting : public engine::Component {
    COMPONENT(DetailSetting)
public:
    // The group's entries as read at the last application.
    std::vector<engine::LOD> LODs;
    // The detail objects, finest first (five).
    std::vector<engine::Ref<engine::GameObject>> LOD12345;
    // The group's entries as authored.
    std::vector<engine::LOD> startLOD;

    void Awake() override;
    void Start() override;

    // Applies the stored "Detail".
    void DoShit();

    // "VHigh" 0, "High" 1, "Med" 2, "Low" 3, "VLow" 4; anything else 0.
    static int Level(std::string_view detail);

private:
    engine::LODGroup* group() const { return GetComponent<engine::LODGroup>(); }
};
