#include "game/ai/allies.h"

#include "game/combat/gun.h"

namespace {
// Where a squad soldier with no target aims: far ahead, so the gun keeps its direction.
constexpr float kStraightOnDistance = 200;
}  // namespace

void Allies::AimGun(Gun& gun) {
    if (!gun.aimPoint) return;
    engine::Transform& aim = *gun.aimPoint;
    if (attackTarget)
        aim.LookAt(attackTarget->position());
    else
        aim.LookAt(aim.position() + aim.forward() * kStraightOnDistance);
}

void Allies::BeginMove() {}
void Allies::StopBoom() {}

REFLECT_DERIVED(Allies, Entity, FIELDS(attackTarget, boomed), METHODS(BeginMove, StopBoom))
