#pragma once
// The compass needle: turns toward the current objective. Owned by the mission.

#include "engine/core/component.h"

class Compass : public engine::Component {
    COMPONENT(Compass)
public:
    engine::Ref<engine::Transform> target;
    engine::Ref<engine::Transform> player;
};
