#pragma once
// The landing craft's run in, its ramps, the release of its riders and the opening hit. Owned
// by the mission.

#include "engine/core/component.h"

class BoatAnims : public engine::Component {
    COMPONENT(BoatAnims)
public:
    float travelTime = 30;  // seconds of the approach; a resumed phase shortens it to 2
};
