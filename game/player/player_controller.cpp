#include "game/player/player_controller.h"

REFLECT_DERIVED(PlayerController, Entity, FIELDS(handAnim))
