#pragma once
// Keeps its object turned toward the player (its yaw only), fast enough to look fixed on it.

#include "engine/core/component.h"

class LookAtPlayer : public engine::Component {
    COMPONENT(LookAtPlayer)
public:
    void Start() override;
    void FixedUpdate() override;

private:
    void Find();

    engine::Quat targetRotation{1, 0, 0, 0};
    engine::Ref<engine::Transform> attackTarget;  // the object that follows the player
};
