#include "game/mission/phases.h"

REFLECT(Phases, FIELDS(phasePoints, phaseObjects, player))
