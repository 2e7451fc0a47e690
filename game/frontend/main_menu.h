#pragma once
// The main menu. Its flags of earned medals outlive scene loads, so that the mission awards
// into the array the menu loaded.

#include "engine/core/component.h"

#include <vector>

class MainMenu : public engine::Component {
    COMPONENT(MainMenu)
public:
    static std::vector<bool> medalsEarned;
};
