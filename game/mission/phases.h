#pragma once
// The mission's phases: the current one (a static that outlives the scene), where the player
// starts and the squad gathers in each, what each holds and which objectives end it. Owned by
// the mission.

#include "engine/core/component.h"
#include "engine/physics/box_collider.h"

#include <vector>

class Phases : public engine::Component {
    COMPONENT(Phases)
public:
    static inline int phase = 0;

    // One per phase: the start point of a resumed game and the squad's gathering area.
    std::vector<engine::Ref<engine::BoxCollider>> phasePoints;
    std::vector<engine::Ref<engine::GameObject>> phaseObjects;
    engine::Ref<engine::GameObject> player;
};
