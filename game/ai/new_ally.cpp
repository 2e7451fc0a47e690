#include "game/ai/new_ally.h"

REFLECT_DERIVED(NewAlly, Entity)
