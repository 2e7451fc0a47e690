#pragma once
// Keeps the beach populated: 40 s after the scene starts, and then every 2 s, it tops the
// number of objects tagged like `soldier` up to 100, each new one at a random point tagged
// "BoatSpawns".

#include "engine/core/component.h"

#include <vector>

class BoatSpawner : public engine::Component {
    COMPONENT(BoatSpawner)
public:
    static constexpr int kPopulation = 100;

    engine::TemplateRef soldier;  // its tag names the population counted
    std::vector<engine::Ref<engine::GameObject>> spawnPoints;  // replaced by the "BoatSpawns"

    void Start() override;
    void Spawn();
};
