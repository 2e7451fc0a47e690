/*
 * Awards medals at most once, by way of Award, which the three event calls use with a fixed medal
 * number, so that repeated events change nothing.
 */
#include "game/progress/medals.h"

#include "game/frontend/fade_gui.h"
#include "game/frontend/main_menu.h"
#include "game/progress/saved_data.h"

bool Medals::Award(engine::World& world, int medal, bool store) {
    auto& earned = MainMenu::medalsEarned;
    if (medal < 0 || medal >= 6) return false;
    // Must come before the array is indexed: the merge brings in medals of earlier runs and grows
    // the array to at least six flags.
    SavedData::MergeStoredMedals();
    if (earned[static_cast<size_t>(medal)]) return false;
    earned[static_cast<size_t>(medal)] = true;
    if (store) SavedData::WriteBoolArray(SavedData::kMedalsWon, earned);
    if (auto* fade = world.FindObjectOfType<FadeGUI>()) fade->ShowMedal(kNames[medal]);
    return true;
}

void Medals::FinalConversationEnded(engine::World& world, int finalConversationsThisRun) {
    Award(world, kFourth);
    if (finalConversationsThisRun == kFinalConversationsForSixth) Award(world, kSixth);
}

void Medals::PlayerDied(engine::World& world) { Award(world, kFifth); }

void Medals::MissionFinished(engine::World& world, int deathsThisRun) {
    Award(world, kFirst, false);
    if (deathsThisRun == 0) Award(world, kSecond, false);
}
