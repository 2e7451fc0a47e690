#include "game/mission/boat_anims.h"

REFLECT(BoatAnims, FIELDS(travelTime))
