#include "game/frontend/main_menu.h"

std::vector<bool> MainMenu::medalsEarned(6, false);

REFLECT(MainMenu)
