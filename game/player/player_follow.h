#pragma once
// Keeps its own object on the player's position (its rotation is left alone). It finds the
// player afresh whenever the one it followed is gone, since the player object is replaced at
// every respawn.

#include "engine/core/component.h"

class PlayerFollow : public engine::Component {
    COMPONENT(PlayerFollow)
public:
    engine::Ref<engine::Transform> player;

    void FixedUpdate() override;
};
