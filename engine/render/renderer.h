#pragma once
// What every drawn thing has in common: a world-space box and whether a camera sees it.

#include "engine/core/component.h"

namespace engine {

class LODGroup;

class Renderer : public Component {
    COMPONENT(Renderer)
public:
    // A world-space box around everything it draws.
    virtual Bounds bounds() const = 0;

    // True while an enabled camera sees it: the renderer is enabled on an active object, its
    // layer is in the camera's culling mask, its box meets the camera's view, and its LOD
    // group (if any) shows it at that camera's distance. Computed from the current state, so
    // it is the same with or without a window and already right in the first frame.
    bool isVisible() const;

    // The LOD group on its object or the nearest ancestor's, or null: found once and kept until
    // the chain of parents changes or a group is made or destroyed (the passes ask every frame).
    const LODGroup* lodGroup() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    // Not a field of the class: copies of a renderer look their own group up.
    struct LodCache {
        LodCache() = default;
        LodCache(const LodCache&) {}
        LodCache& operator=(const LodCache&) { return *this; }
        const LODGroup* group = nullptr;
        uint64_t lineage = 0;
        uint64_t generation = 0;
        bool known = false;
    };
    mutable LodCache lod_;
};

}  // namespace engine
