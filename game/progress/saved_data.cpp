/*
 * Keeps the game's progress in engine::Prefs, with PackedBoolArray turning flags to and from text.
 * MainMenu::medalsEarned is the working copy of the medals: LoadMedals replaces it,
 * MergeStoredMedals only adds to it, and the wipe writes it out. Flags awarded without being
 * stored would be lost if LoadMedals ran before the next write.
 */
#include "game/progress/saved_data.h"

#include "game/frontend/main_menu.h"
#include "game/progress/packed_bool_array.h"

#include "engine/prefs/prefs.h"

#include <algorithm>

bool SavedData::WriteBoolArray(std::string_view key, const std::vector<bool>& flags) {
    return engine::Prefs::SetString(key, PackedBoolArray::Encode(flags));
}

bool SavedData::WritePhase(int phase, const std::vector<bool>& gunsThatCanBeUsed) {
    const std::string guns = PackedBoolArray::Encode(gunsThatCanBeUsed);
    return engine::Prefs::SetMany({{kPhase, phase}, {kGunsThatCanBeUsed, guns}});
}

std::vector<bool> SavedData::ReadBoolArray(std::string_view key) {
    if (!engine::Prefs::HasKey(key)) return {};
    return PackedBoolArray::Decode(engine::Prefs::GetString(key, ""), key);
}

void SavedData::ApplyFirstRunDefaults() {
    if (engine::Prefs::GetString(kHasPlayed, "") == "True") return;
    engine::Prefs::SetString(kDetail, "VHigh");
    engine::Prefs::SetInt(kDeaths, 0);
    // Comes last, so that a program stopped earlier writes the defaults again at its next start.
    engine::Prefs::SetString(kHasPlayed, "True");
}

void SavedData::LoadMedals() {
    if (ReadBoolArray(kMedalsWon).size() >= 3) {
        MainMenu::medalsEarned = ReadBoolArray(kMedalsWon);
    } else {
        MainMenu::medalsEarned.assign(6, false);
        WriteBoolArray(kMedalsWon, MainMenu::medalsEarned);
    }
}

void SavedData::MergeStoredMedals() {
    auto& earned = MainMenu::medalsEarned;
    std::vector<bool> stored = ReadBoolArray(kMedalsWon);
    // Growing to the longer of the two keeps earned[i] in range below.
    if (earned.size() < std::max<size_t>(6, stored.size())) earned.resize(std::max<size_t>(6, stored.size()), false);
    for (size_t i = 0; i < stored.size(); ++i)
        if (stored[i]) earned[i] = true;
}

void SavedData::WipeKeepingKillsAndMedals() {
    int kills = engine::Prefs::GetInt(kKills, 0);
    // This also saves the closing sequence's medals, which so far were set in memory only.
    WriteBoolArray(kMedalsWon, MainMenu::medalsEarned);
    std::vector<bool> medals = ReadBoolArray(kMedalsWon);
    // The clear spares the two entries it is about to write again: a program stopped between
    // the clear and those writes still finds the player's kills and medals.
    engine::Prefs::DeleteAllExcept({kKills, kMedalsWon});
    engine::Prefs::SetInt(kKills, kills);
    WriteBoolArray(kMedalsWon, medals);
}
