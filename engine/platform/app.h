#pragma once
// The platform calls the game may make; the program itself (the window, the loop, the modules)
// is engine-internal (engine/platform/internal/app.h).

#include "engine/platform/platform.h"
