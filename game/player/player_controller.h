#pragma once
// The player's soldier. So far this carries only what the gun reads of it: the hands rig's
// animator, whose "Reload" trigger starts the player's reload. Movement, the HUD, weapons,
// health and death are still to come.

#include "game/combat/entity.h"

#include "engine/anim/animator.h"

class PlayerController : public Entity {
    COMPONENT(PlayerController)
public:
    engine::Ref<engine::Animator> handAnim;
};
