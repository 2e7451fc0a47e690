#pragma once
// The blast of an explosion as a trigger volume: it damages each actor once per entry, except
// those of its own side (the tag of the volume's root), stuns the player's mind and hearing
// instead of hurting the body, and tells squad soldiers that they are caught in a blast.

#include "engine/core/component.h"

class DamageOther : public engine::Component {
    COMPONENT(DamageOther)
public:
    float damage = 100;

    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

    // For animation events and scene data.
    void DestroySelf();
};
