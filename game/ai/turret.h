#pragma once
// A mounted gun worked by a crew member. The gun only needs to recognise it on its own object
// (it turns itself, plays its own burst sound and is refilled after 3 s); tracking, bursts
// and crews are still to come.

#include "game/combat/gun_owner.h"

#include "engine/core/component.h"

class Turret : public engine::Component, public GunOwner {
    COMPONENT(Turret)
public:
    // The crew member manning the turret, a child of it; while missing the turret is silent.
    engine::Ref<engine::GameObject> user;

    // The turret turns itself and plays its own burst sound; an empty belt refills after 3 s.
    float RefillDelay() const override { return 3; }
    bool PlaysShotSound() const override { return false; }
};
