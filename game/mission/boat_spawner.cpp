/*
 * Counts the objects that carry the template's tag and creates the shortfall at randomly chosen
 * points. Start collects the points once, so Spawn only ever drops destroyed ones from the list.
 */
#include "game/mission/boat_spawner.h"

#include "engine/core/log.h"

void BoatSpawner::Start() {
    InvokeRepeating("Spawn", 40, 2);
    spawnPoints.clear();
    for (engine::GameObject* o : world().FindGameObjectsWithTag("BoatSpawns")) spawnPoints.emplace_back(o);
}

void BoatSpawner::Spawn() {
    if (!soldier || !soldier->root) return;
    // The template itself is not in the scene, so it is not counted.
    const int count = static_cast<int>(world().FindGameObjectsWithTag(soldier->root->tag()).size());
    if (count >= kPopulation) return;
    std::erase_if(spawnPoints, [](const engine::Ref<engine::GameObject>& p) { return !p; });
    if (spawnPoints.empty()) {
        engine::log::Error("BoatSpawner on " + gameObject().path() + ": no object tagged BoatSpawns to spawn at");
        // Nothing here refills the list, so without the cancel the same error would be logged
        // every 2 seconds.
        CancelInvoke("Spawn");
        return;
    }
    // With 97 counted, i runs from 97 to 99 and three are created in this call.
    for (int i = count; i < kPopulation; ++i) {
        const int k = world().random.Range(0, static_cast<int>(spawnPoints.size()));
        Instantiate(*soldier, spawnPoints[static_cast<size_t>(k)]->transform().position(), engine::Identity());
    }
}

REFLECT(BoatSpawner, FIELDS(soldier, spawnPoints), METHODS(Spawn))
