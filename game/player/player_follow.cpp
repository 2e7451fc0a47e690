/*
 * Copies the player's position each fixed step, searching only while the cached transform
 * reference is empty.
 */
#include "game/player/player_follow.h"

#include "game/player/player_controller.h"

void PlayerFollow::FixedUpdate() {
    if (!player) {
        auto* found = FindObjectOfType<PlayerController>();
        // With no player found, the object keeps its place and the next step searches again.
        if (!found) return;
        player = &found->transform();
    }
    transform().SetPosition(player->position());
}

REFLECT(PlayerFollow, FIELDS(player))
