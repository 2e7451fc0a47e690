// Wading: a water volume slows the player to 2 and stands a crouching player up; leaving it
// gives the walking speed of 5 (whatever it was before) and takes the hands out of the wade.

#include "game/player/player_controller.h"

namespace {
constexpr float kWadingSpeed = 2;
constexpr float kWalkingSpeed = 5;
}  // namespace

void PlayerController::EnterWater() {
    // The hands may be gone already (a player object being replaced).
    if (handAnim) handAnim->SetBool("InWater", true);
    if (crouching) SwapCrouch();
    moveSpeed = kWadingSpeed;
}

void PlayerController::LeaveWater() {
    if (handAnim) handAnim->SetBool("InWater", false);
    moveSpeed = kWalkingSpeed;
}
