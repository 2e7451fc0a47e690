#pragma once
// The six medals and the one way they are awarded.

#include "engine/core/component.h"

struct Medals {
    enum Medal { kFirst = 0, kSecond, kThird, kFourth, kFifth, kSixth };
    // The medal-number names; the skin's pictures are these followed by "Unlocked" or "Locked".
    static constexpr const char* kNames[6] = {"First", "Second", "Third", "Fourth", "Fifth", "Sixth"};

    // Awards a medal once and for good: sets its flag in MainMenu::medalsEarned, stores the
    // flags (unless `store` is false: the closing sequence stores them itself a moment later)
    // and shows the medal notice of the first FadeGUI in the scene. False when it was already
    // earned.
    static bool Award(engine::World& world, int medal, bool store = true);
};
