#pragma once
// Creates a randomly chosen object at its own position after a random wait, over and over:
// the squad soldiers carry one (switched on when the landing craft releases them), and the
// scene may place more. Nothing it makes is counted or kept.

#include "engine/core/component.h"

#include <vector>

class RandomSpawner : public engine::Component {
    COMPONENT(RandomSpawner)
public:
    float minTime = 5;   // seconds of game time
    float maxTime = 15;
    std::vector<engine::TemplateRef> enemies;  // the candidates; at least one

    // For a spawner that starts disabled this is the first frame after it is enabled.
    void Start() override;

private:
    // Waits, creates enemies[index] where the spawner stands now, and goes on with a new draw.
    engine::Routine SpawnObject(int index, float seconds);
};
