#pragma once
// A soldier of the player's squad. So far this carries only what the gun reads of it (its
// target); the squad's movement, targeting and deaths are still to come.

#include "game/combat/entity.h"
#include "game/combat/gun_owner.h"

class Allies : public Entity, public GunOwner {
    COMPONENT(Allies)
public:
    engine::Ref<engine::Transform> attackTarget;

    // The gun aims at the target, or straight on when there is none; the body's reload clip
    // refills it.
    void AimGun(Gun& gun) override;
    bool AnimatesReload() const override { return true; }
};
