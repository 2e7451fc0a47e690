#pragma once
// A soldier of the player's squad. So far this carries only what the gun reads of it (its
// target); the squad's movement, targeting and deaths are still to come.

#include "game/combat/entity.h"

class Allies : public Entity {
    COMPONENT(Allies)
public:
    engine::Ref<engine::Transform> attackTarget;
};
