#pragma once
// An allied rifleman outside the squad's script. The gun only needs to recognise it (its gun
// keeps its own aim and reloads through the soldier's animator); the rest is still to come.

#include "game/combat/entity.h"

class NewAlly : public Entity {
    COMPONENT(NewAlly)
};
