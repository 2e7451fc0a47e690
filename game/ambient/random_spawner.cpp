/*
 * Start checks the list and makes the first draw; one endless coroutine then waits, spawns and
 * draws again.
 */
#include "game/ambient/random_spawner.h"

#include "engine/core/log.h"

void RandomSpawner::Start() {
    // An empty list must stop here, because the coroutine indexes enemies without checking its
    // size.
    if (enemies.empty()) {
        engine::log::Error("RandomSpawner on " + gameObject().path() + ": enemies is empty; it spawns nothing");
        return;
    }
    // The index is drawn before the wait, as every later cycle does.
    const int index = world().random.Range(0, static_cast<int>(enemies.size()));
    StartCoroutine(SpawnObject(index, world().random.Range(minTime, maxTime)));
}

engine::Routine RandomSpawner::SpawnObject(int index, float seconds) {
    for (;;) {
        co_await engine::WaitSeconds(seconds);
        // An unset entry creates nothing this cycle, but the loop still draws again and waits.
        if (const engine::TemplateRef& t = enemies[static_cast<size_t>(index)])
            Instantiate(*t, transform().position(), transform().rotation());
        index = world().random.Range(0, static_cast<int>(enemies.size()));
        seconds = world().random.Range(minTime, maxTime);
    }
}

REFLECT(RandomSpawner, FIELDS(minTime, maxTime, enemies))
