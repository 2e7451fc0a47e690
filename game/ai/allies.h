#pragma once
// A soldier of the player's squad. So far this carries only what the gun reads of it (its
// target); the squad's movement, targeting and deaths are still to come.

#include "game/combat/entity.h"
#include "game/combat/gun_owner.h"

class Allies : public Entity, public GunOwner {
    COMPONENT(Allies)
public:
    // Set at phase 3: from then on the squad neither turns nor fires.
    static inline bool stopped = false;

    engine::Ref<engine::Transform> attackTarget;
    // True while the damage being taken comes from an explosion volume.
    bool boomed = false;

    // Starts the soldier's movement for the current phase (the landing craft releases it).
    void BeginMove();
    // Called by an explosion volume when the soldier leaves it.
    void StopBoom();

    // The gun aims at the target, or straight on when there is none; the body's reload clip
    // refills it.
    void AimGun(Gun& gun) override;
    bool AnimatesReload() const override { return true; }
};
