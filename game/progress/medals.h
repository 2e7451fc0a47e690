#pragma once
// The six medals and the one way they are awarded, with one call for each place in the game
// that awards them.

#include "engine/core/component.h"

struct Medals {
    enum Medal { kFirst = 0, kSecond, kThird, kFourth, kFifth, kSixth };
    // The medal-number names; the skin's pictures are these followed by "Unlocked" or "Locked".
    static constexpr const char* kNames[6] = {"First", "Second", "Third", "Fourth", "Fifth", "Sixth"};
    // Conversations with the final flag, in one run of the program, that earn medal 5.
    static constexpr int kFinalConversationsForSixth = 5;

    // Awards a medal once and for good: sets its flag in MainMenu::medalsEarned, stores the
    // flags (unless `store` is false: the closing sequence stores them itself a moment later)
    // and shows the medal notice of the first FadeGUI in the scene. False when it was already
    // earned.
    static bool Award(engine::World& world, int medal, bool store = true);

    // ---- the award sites ----
    // A conversation with the final flag has ended and `finalConversationsThisRun` counts it:
    // medal 3, then medal 5 when that count is exactly five. Two new medals in one step show
    // one notice, the second one's.
    static void FinalConversationEnded(engine::World& world, int finalConversationsThisRun);
    // The player has died: medal 4, the first time ever.
    static void PlayerDied(engine::World& world);
    // The closing sequence starts: medal 0, and medal 1 when the player has not died since the
    // program started. The flags are not stored: the closing sequence's wipe stores them.
    static void MissionFinished(engine::World& world, int deathsThisRun);
};
