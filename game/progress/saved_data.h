#pragma once
// The game's keys in the settings store, its boolean arrays, the first-run defaults and the
// end-of-game wipe.

#include <string_view>
#include <vector>

struct SavedData {
    // int: the phase last entered (0 is never written).
    static constexpr const char* kPhase = "Phase";
    // packed boolean array: which of the player's weapons may be used.
    static constexpr const char* kGunsThatCanBeUsed = "GunsThatCanBeUsed";
    // packed boolean array: the six medals.
    static constexpr const char* kMedalsWon = "MedalsWon";
    // int: the player's kills over all plays.
    static constexpr const char* kKills = "Kills";
    // int: the player's deaths since the first run or the last wipe.
    static constexpr const char* kDeaths = "Deaths";
    // string: "True" once the mission is finished, "False" after the closing sequence.
    static constexpr const char* kFinished = "Finished";
    // string: "True" once the first-run defaults were written.
    static constexpr const char* kHasPlayed = "HasPlayed";
    // string: "VLow", "Low", "Med", "High" or "VHigh".
    static constexpr const char* kDetail = "Detail";

    // Stores the array under `key`, replacing any entry. False when the store refused it.
    static bool WriteBoolArray(std::string_view key, const std::vector<bool>& flags);
    // The array under `key`: empty when absent or bad (bad entries log one line).
    static std::vector<bool> ReadBoolArray(std::string_view key);
    // The phase reached and the weapons the player can use from it, in one write: a program
    // stopped between two writes would resume the new phase with the last one's weapons.
    static bool WritePhase(int phase, const std::vector<bool>& gunsThatCanBeUsed);

    // When "HasPlayed" is not exactly "True": "Detail" = "VHigh", "Deaths" = 0,
    // "HasPlayed" = "True", in this order.
    static void ApplyFirstRunDefaults();
    // The stored medals become MainMenu::medalsEarned when they hold 3 or more flags;
    // otherwise six false flags do, and are stored at once.
    static void LoadMedals();
    // Adds every flag stored in "MedalsWon" to MainMenu::medalsEarned (six flags at least), so
    // that an award never writes back an array that lacks a medal earned in an earlier run:
    // the game may have started in the mission, where the menu never loaded them.
    static void MergeStoredMedals();
    // The wipe after the closing sequence awarded its medals: store the medals, then clear
    // everything but "Kills" and "MedalsWon".
    static void WipeKeepingKillsAndMedals();
};
