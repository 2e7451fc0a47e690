#pragma once
// A trigger volume marking water: whoever wades in it (a Wader on the entering collider's
// object) is slowed and its animator told. The volume keeps no state: entering sets, leaving
// resets.

#include "engine/core/component.h"

class WaterThing : public engine::Component {
    COMPONENT(WaterThing)
public:
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
};
