#include "game/ai/enemies.h"

#include "game/combat/gun.h"

void Enemies::AimGun(Gun& gun) {
    if (gun.aimPoint && attackTarget) gun.aimPoint->LookAt(attackTarget->position());
}

REFLECT_DERIVED(Enemies, Entity, FIELDS(eType, attackTarget))
