#pragma once
// A mounted gun worked by a crew member. The gun only needs to recognise it on its own object
// (it turns itself, plays its own burst sound and is refilled after 3 s); tracking, bursts
// and crews are still to come.

#include "engine/core/component.h"

class Turret : public engine::Component {
    COMPONENT(Turret)
};
