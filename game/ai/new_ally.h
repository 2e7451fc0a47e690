#pragma once
// An allied rifleman outside the squad's script. The gun only needs to recognise it (its gun
// keeps its own aim and reloads through the soldier's animator); the rest is still to come.

#include "game/combat/entity.h"
#include "game/combat/gun_owner.h"

class NewAlly : public Entity, public GunOwner {
    COMPONENT(NewAlly)
public:
    // The soldier turns the gun itself; the body's reload clip refills it.
    bool AnimatesReload() const override { return true; }
};
