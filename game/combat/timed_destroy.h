#pragma once
// Removes its object a fixed time after it first ran: impact effects, flashes, explosions and
// death objects that should not pile up.

#include "engine/core/component.h"

class TimedDestroy : public engine::Component {
    COMPONENT(TimedDestroy)
public:
    float seconds = 3;  // of game time

    void Start() override { Destroy(&gameObject(), seconds); }
};
