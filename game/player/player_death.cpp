// The player's death and second life: the carry to the nearest squad rifleman, the respawn
// as that soldier, and the fall when the landing craft is hit.

#include "game/player/player_controller.h"

void PlayerController::Respawn() {}

void PlayerController::ReactToExplosion() {}
