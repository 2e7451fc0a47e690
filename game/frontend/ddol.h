#pragma once
// Carries the menu music across scene loads: its object is kept, so the theme plays on
// through the loading screen and the mission. Back in the menu, the menu brings a fresh copy;
// the carried one goes once its own music has played past two seconds, so the fresh copy
// (still below two seconds then) is the one that stays.

#include "engine/core/component.h"

class DDOL : public engine::Component {
    COMPONENT(DDOL)
public:
    void Start() override;
    void Update() override;
};
