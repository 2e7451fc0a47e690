// The game's keys: first-run defaults, the medal flags at menu start and the end-of-game wipe.

#include "game/frontend/main_menu.h"
#include "game/progress/packed_bool_array.h"
#include "game/progress/saved_data.h"
#include "tests/support/prefs_fixture.h"
#include "tests/support/settings_fixture.h"

#include <sqlite3.h>

namespace {

using engine::Prefs;

class SavedDataTest : public testing_support::PrefsWorldTest {};

TEST_F(SavedDataTest, FirstRunDefaultsOnlyWhenHasPlayedIsExactlyTrue) {
    struct Case {
        const char* hasPlayed;  // null: absent
        bool applied;
    } cases[] = {{nullptr, true}, {"True", false}, {"true", true}, {"", true}};
    for (auto& c : cases) {
        Prefs::DeleteAll();
        if (c.hasPlayed) Prefs::SetString(SavedData::kHasPlayed, c.hasPlayed);
        Prefs::SetInt(SavedData::kDeaths, 4);
        SavedData::ApplyFirstRunDefaults();
        EXPECT_EQ(Prefs::GetInt(SavedData::kDeaths, -1), c.applied ? 0 : 4);
        EXPECT_EQ(Prefs::GetString(SavedData::kDetail, ""), c.applied ? "VHigh" : "");
        EXPECT_EQ(Prefs::GetString(SavedData::kHasPlayed, ""), c.applied ? "True" : c.hasPlayed);
    }
}

TEST_F(SavedDataTest, MedalsAtMenuStartNeedThreeOrMoreStoredFlags) {
    struct Case {
        std::vector<bool> stored;
        bool absent;
        std::vector<bool> loaded;
    } cases[] = {
        {{}, true, std::vector<bool>(6, false)},
        {{true}, false, std::vector<bool>(6, false)},
        {{true, true}, false, std::vector<bool>(6, false)},
        {{true, false, true}, false, {true, false, true}},
        {{false, true, false, false, false, true}, false, {false, true, false, false, false, true}},
    };
    for (auto& c : cases) {
        Prefs::DeleteAll();
        if (!c.absent) SavedData::WriteBoolArray(SavedData::kMedalsWon, c.stored);
        SavedData::LoadMedals();
        EXPECT_EQ(MainMenu::medalsEarned, c.loaded);
        EXPECT_EQ(SavedData::ReadBoolArray(SavedData::kMedalsWon), c.loaded) << "stored back when replaced";
    }
}

TEST_F(SavedDataTest, WipeKeepsOnlyKillsAndMedals) {
    Prefs::SetInt(SavedData::kKills, 37);
    Prefs::SetInt(SavedData::kPhase, 3);
    Prefs::SetInt(SavedData::kDeaths, 2);
    Prefs::SetString(SavedData::kDetail, "Low");
    Prefs::SetString(SavedData::kHasPlayed, "True");
    Prefs::SetString(SavedData::kFinished, "False");
    SavedData::WriteBoolArray(SavedData::kGunsThatCanBeUsed, {true, true});
    MainMenu::medalsEarned = {true, true, false, false, true, false};

    SavedData::WipeKeepingKillsAndMedals();

    EXPECT_EQ(Prefs::GetInt(SavedData::kKills, 0), 37);
    EXPECT_EQ(SavedData::ReadBoolArray(SavedData::kMedalsWon), MainMenu::medalsEarned);
    for (const char* gone : {SavedData::kPhase, SavedData::kDeaths, SavedData::kDetail, SavedData::kHasPlayed,
                             SavedData::kFinished, SavedData::kGunsThatCanBeUsed})
        EXPECT_FALSE(Prefs::HasKey(gone)) << gone;
    EXPECT_EQ(Prefs::GetInt(SavedData::kPhase, 0), 0);
    EXPECT_EQ(Prefs::GetString(SavedData::kDetail, ""), "");
}

// Puts a trigger in the store's file that refuses the writes `when` names, as a program
// stopped at that moment would leave them undone.
void AddStopTrigger(const testing_support::ScopedStoreFiles& files, const std::string& when) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((files.dir / "prefs.db").string().c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    const std::string sql = "CREATE TRIGGER cut " + when + " BEGIN SELECT RAISE(ABORT, 'the program was stopped'); END";
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

// The wipe's writes after its clear are where a stopped program would lose the player's only
// lasting progress. A trigger in the file refuses every write once "Phase" is gone, as if the
// program had been killed right after the clear; the next run must still find both.
TEST(SavedDataWipeTest, AWipeCutShortAfterItsClearKeepsKillsAndMedals) {
    testing_support::ScopedStoreFiles files("wipe_cut");
    Prefs::SetInt(SavedData::kKills, 37);
    Prefs::SetInt(SavedData::kPhase, 4);
    SavedData::WriteBoolArray(SavedData::kMedalsWon, {false, false, true, false, false, false});
    AddStopTrigger(files, "BEFORE INSERT ON prefs WHEN NOT EXISTS (SELECT 1 FROM prefs WHERE key = 'Phase')");
    files.Restart();
    MainMenu::medalsEarned = {true, true, true, false, false, false};

    SavedData::WipeKeepingKillsAndMedals();
    files.Restart();

    EXPECT_EQ(Prefs::GetInt(SavedData::kKills, 0), 37);
    EXPECT_EQ(SavedData::ReadBoolArray(SavedData::kMedalsWon), MainMenu::medalsEarned)
        << "the medals the closing sequence awarded are written before the clear";
    EXPECT_FALSE(Prefs::HasKey(SavedData::kPhase));
}

// The phase reached and the weapons for it go in one write. A trigger in the file refuses the
// weapons, as if the program had been stopped between two writes: the next run must resume
// the phase before with its own weapons, not the new phase with the old ones.
TEST(SavedDataPhaseTest, APhaseWriteCutShortKeepsThePhaseBeforeWithItsWeapons) {
    testing_support::ScopedStoreFiles files("phase_cut");
    ASSERT_TRUE(SavedData::WritePhase(1, {true, false, false, false}));
    EXPECT_EQ(Prefs::GetInt(SavedData::kPhase, 0), 1);
    EXPECT_EQ(SavedData::ReadBoolArray(SavedData::kGunsThatCanBeUsed), (std::vector<bool>{true, false, false, false}));
    AddStopTrigger(files, "BEFORE UPDATE ON prefs WHEN NEW.key = 'GunsThatCanBeUsed'");
    files.Restart();

    EXPECT_FALSE(SavedData::WritePhase(2, {true, true, false, false}));
    files.Restart();

    EXPECT_EQ(Prefs::GetInt(SavedData::kPhase, 0), 1);
    EXPECT_EQ(SavedData::ReadBoolArray(SavedData::kGunsThatCanBeUsed), (std::vector<bool>{true, false, false, false}));
}

TEST_F(SavedDataTest, BoolArraysRoundTripThroughTheStore) {
    EXPECT_TRUE(SavedData::ReadBoolArray(SavedData::kGunsThatCanBeUsed).empty());
    EXPECT_TRUE(SavedData::WriteBoolArray(SavedData::kGunsThatCanBeUsed, {true, false, true, true}));
    EXPECT_EQ(Prefs::GetString(SavedData::kGunsThatCanBeUsed, ""), PackedBoolArray::Encode({true, false, true, true}));
    EXPECT_EQ(SavedData::ReadBoolArray(SavedData::kGunsThatCanBeUsed), (std::vector<bool>{true, false, true, true}));
}

}  // namespace
