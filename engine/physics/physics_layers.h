#pragma once
// The scene's say in the layer matrix: each pair listed in `ignore` stops colliding (and
// sensing each other as triggers) when the object wakes. The matrix belongs to the world, so
// it holds for the scenes that follow too.

#include "engine/core/component.h"

#include <vector>

namespace engine {

struct LayerPair {
    RECORD(LayerPair)
    int a = 0;
    int b = 0;
};

class PhysicsLayers final : public Component {
    COMPONENT(PhysicsLayers)
public:
    std::vector<LayerPair> ignore;

    void Awake() override;
};

}  // namespace engine
