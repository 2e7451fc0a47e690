#include "game/mission/compass.h"

REFLECT(Compass, FIELDS(target, player))
