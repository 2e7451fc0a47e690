/*
 * Replaces the grenade with its explosion, if one is set.
 */
#include "game/combat/grenade.h"

void Grenade::Explode() {
    if (explosion) Instantiate(*explosion, transform().position(), transform().rotation());
    Destroy(&gameObject());
}

// Start's Invoke names Explode by string, so keep it listed.
REFLECT(Grenade, FIELDS(explosion, destroyTime), METHODS(Explode))
