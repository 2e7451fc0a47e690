#include "game/ai/allies.h"

REFLECT_DERIVED(Allies, Entity, FIELDS(attackTarget))
