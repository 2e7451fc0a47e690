/*
 * Gives the allied rifleman its roaming approach and the animation events of its reload, while
 * searching, firing and dying stay in Rifleman.
 */
#include "game/ai/new_ally.h"

#include "game/combat/gun.h"

#include "engine/anim/animator.h"
#include "engine/nav/nav_mesh_agent.h"

namespace {
constexpr float kAroundTarget = 10;
}  // namespace

void NewAlly::CloseIn(float distance) {
    (void)distance;
    engine::Vec2 p = world().random.insideUnitCircle();
    engine::Vec3 t = attackTarget->position();
    // The circle's second axis becomes world z: a draw of (0.6, -0.8) gives an offset of 6 in x
    // and -8 in z.
    WalkTo({t.x + kAroundTarget * p.x, t.y, t.z + kAroundTarget * p.y});
}

void NewAlly::Reload() {
    if (mainGun) mainGun->ReloadAmmo();
}

void NewAlly::ReloadSound() {
    if (reloadNoise) Instantiate(*reloadNoise, transform().position(), engine::Identity());
}

void NewAlly::StopMoveSpeed() {
    // The destination survives, so restoring the speed resumes the walk.
    if (agent) agent->speed = 0;
}

void NewAlly::StartMoveSpeed() {
    if (agent) agent->speed = runSpeed;
}

REFLECT_DERIVED(NewAlly, Rifleman,
                FIELDS(eType, targetTag, agent, attackTarget, runSpeed, attackRange, stopDistance,
                       currentAnim, mainGun, reloadNoise, injured),
                METHODS(Reload, ReloadSound, StopMoveSpeed, StartMoveSpeed))
