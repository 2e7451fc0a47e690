#pragma once
// What every drawn thing has in common: a world-space box and whether a camera sees it.

#include "engine/core/component.h"

namespace engine {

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

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
