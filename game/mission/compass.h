#pragma once
// The compass needle: turns in world space toward the current objective. While no mission is
// being played it picks the nearest active objective point itself, once a second; during a
// mission the objective points and destruction objectives set its target.

#include "engine/core/component.h"

class Compass : public engine::Component {
    COMPONENT(Compass)
public:
    engine::Ref<engine::Transform> target;
    // The bearing is measured from here (the player), not from the needle.
    engine::Ref<engine::Transform> player;
    float lookSpeed = 80;  // degrees a second

    void Start() override;
    void Update() override;

private:
    void FindClosestObjective();

    engine::Quat targetRotation = engine::Identity();
};
