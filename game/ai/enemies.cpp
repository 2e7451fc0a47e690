#include "game/ai/enemies.h"

REFLECT_DERIVED(Enemies, Entity, FIELDS(eType, attackTarget))
