#pragma once
// Level-of-detail switching: a list of entries, most detailed first, each showing its
// renderers while the group covers at least `screenRelativeTransitionHeight` of the screen's
// height (the group's size over the height of the view at its distance, times the quality
// level's LOD bias). Below the last entry's height nothing is drawn. With cross-fading, the
// lower `fadeTransitionWidth` part of an entry's band blends it into the next entry.
// A renderer belongs to the group when it is listed in an entry and the group is on its
// object or an ancestor.

#include "engine/core/component.h"

#include <atomic>
#include <vector>

namespace engine {

class Camera;
class Renderer;

struct LOD {
    RECORD(LOD)
    float screenRelativeTransitionHeight = 0;
    float fadeTransitionWidth = 0;
    std::vector<Ref<Renderer>> renderers;

    LOD() = default;
    LOD(float height, std::vector<Ref<Renderer>> r, float fadeWidth = 0)
        : screenRelativeTransitionHeight(height), fadeTransitionWidth(fadeWidth), renderers(std::move(r)) {}
};

enum class LODFadeMode { None, CrossFade };

class LODGroup : public Component {
    COMPONENT(LODGroup)
public:
    std::vector<LOD> lods;
    float size = 0;  // world size in metres; 0: measured from the renderers at start
    LODFadeMode fadeMode = LODFadeMode::None;

    void Awake() override;

    std::vector<LOD> GetLODs() const { return lods; }
    void SetLODs(std::vector<LOD> entries);
    int lodCount() const { return static_cast<int>(lods.size()); }
    // Measures `size` and the reference point from the renderers of every entry.
    void RecalculateBounds();
    // Pins the shown entry (−1 returns to switching by distance).
    void ForceLOD(int index) { forced_ = index; }

    // Which entry a camera sees: `index` −1 when culled. While fading, `next` is the entry
    // fading in and `fade` (0 to 1) how far the shown entry has faded out.
    struct Selection {
        int index = -1;
        int next = -1;
        float fade = 0;
    };
    Selection Select(const Camera& camera) const;
    // The group's share of the screen height as that camera sees it, LOD bias included.
    float ScreenRelativeHeight(const Camera& camera) const;
    // Whether the selection for this camera shows `renderer`; true for renderers it does not list.
    bool Shows(const Camera& camera, const Renderer& renderer) const;
    bool Lists(const Renderer& renderer) const;
    // Whether entry `index` lists `renderer` (false for an index out of range).
    bool EntryLists(int index, const Renderer& renderer) const;
    Vec3 worldReferencePoint() const;

    // Changes whenever a group is made or destroyed anywhere, so that a renderer's remembered
    // group (Renderer::lodGroup) is looked up again.
    static uint64_t generation() { return generation_.load(std::memory_order_relaxed); }

private:
    // Counts each group's making and its end, copies included; templates' groups are made on
    // the loading thread.
    struct Census {
        Census() { Count(); }
        Census(const Census&) { Count(); }
        Census& operator=(const Census&) { return *this; }
        ~Census() { Count(); }
        static void Count() { generation_.fetch_add(1, std::memory_order_relaxed); }
    };
    static inline std::atomic<uint64_t> generation_{0};
    Census census_;
    Vec3 localReferencePoint_{0};
    int forced_ = -1;
};

}  // namespace engine

REFLECT_ENUM(engine::LODFadeMode, None, CrossFade)
