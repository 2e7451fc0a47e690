/*
 * Registers the component together with its delay, reflected as the field seconds.
 */
#include "game/combat/timed_destroy.h"

REFLECT(TimedDestroy, FIELDS(seconds))
