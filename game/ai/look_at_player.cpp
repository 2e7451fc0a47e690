#include "game/ai/look_at_player.h"

#include "game/ai/targeting.h"
#include "game/player/player_follow.h"

namespace {
constexpr float kTurnRate = 800;  // degrees per second
}  // namespace

void LookAtPlayer::Start() { Find(); }

void LookAtPlayer::FixedUpdate() {
    // The player object is replaced at every respawn; a step without it looks again instead.
    if (!attackTarget) {
        Find();
        return;
    }
    targetRotation = Targeting::TurnToward(transform(), attackTarget->position(), kTurnRate,
                                           world().time.fixedDeltaTime);
}

void LookAtPlayer::Find() {
    auto* follow = FindObjectOfType<PlayerFollow>();
    attackTarget = follow ? &follow->transform() : nullptr;
}

REFLECT(LookAtPlayer)
