#pragma once
// The sun: a directional light shining along its object's forward. The first enabled light
// of the scene lights it; with none, a soft light from above stands in.

#include "engine/core/component.h"

namespace engine {

class Light : public Component {
    COMPONENT(Light)
public:
    Color color{1, 0.96f, 0.88f, 1};
    float intensity = 1;

    void OnEnable() override;
    void OnDisable() override;
    Vec3 direction() const { return transform().forward(); }
};

}  // namespace engine
