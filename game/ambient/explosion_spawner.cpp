#include "game/ambient/explosion_spawner.h"

engine::Routine ExplosionSpawner::Spawn() {
    for (;;) {
        const engine::Vec3 p = transform().position();
        const engine::Vec3 s = transform().localScale();
        // x before z: the order of the draws is part of a seeded run.
        const float dx = world().random.Range(-s.x / 2, s.x / 2);
        const float dz = world().random.Range(-s.z / 2, s.z / 2);
        if (explosion) Instantiate(*explosion, {p.x + dx, p.y, p.z + dz}, engine::Identity());
        co_await engine::WaitSeconds(world().random.Range(minWaitTime, maxWaitTime));
    }
}

REFLECT(ExplosionSpawner, FIELDS(explosion, minWaitTime, maxWaitTime), METHODS(Spawn))
