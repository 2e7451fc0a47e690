#include "game/ai/turret.h"

REFLECT(Turret, FIELDS(user))
