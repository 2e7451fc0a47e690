#pragma once
// A grim sight: if the object's renderer is on screen when the object starts, the player loses
// 10 of mental health. It acts once; coming into view later costs nothing.

#include "engine/core/component.h"

class DamageMentalHealth : public engine::Component {
    COMPONENT(DamageMentalHealth)
public:
    void Start() override;
};
