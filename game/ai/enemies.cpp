/*
 * Fills in what Rifleman leaves open for an enemy: where the gun points and when a chaser walks
 * on.
 */
#include "game/ai/enemies.h"

#include "game/combat/gun.h"

#include "engine/anim/animator.h"
#include "engine/nav/nav_mesh_agent.h"

void Enemies::AimGun(Gun& gun) {
    if (gun.aimPoint && attackTarget) gun.aimPoint->LookAt(attackTarget->position());
}

void Enemies::CloseIn(float distance) {
    // With the default range of 30 it walks only beyond 15; SetTarget has already checked
    // attackTarget.
    if (distance > attackRange / 2) WalkTo(attackTarget->position());
}

REFLECT_DERIVED(Enemies, Rifleman,
                FIELDS(eType, targetTag, agent, attackTarget, runSpeed, attackRange, stopDistance,
                       currentAnim, mainGun, injured))
