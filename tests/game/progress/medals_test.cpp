// Awarding a medal: once and for good, stored at once unless the caller stores it itself, and
// announced by the overlay.

#include "game/frontend/fade_gui.h"
#include "game/frontend/main_menu.h"
#include "game/progress/medals.h"
#include "game/progress/saved_data.h"
#include "tests/support/prefs_fixture.h"

namespace {

using engine::Prefs;

// Checks how Medals turns awards and game events into three results: a flag in
// MainMenu::medalsEarned, the "MedalsWon" entry in the preferences, and a medal name on the
// scene's first FadeGUI. The tests call Award directly or reach it through final conversations and
// the player's death. The flags in memory are static, so SetUp and the table cases set them back
// to six false values. Table cases also wipe the preferences before they start and clear the scene
// when they end, so each begins with its own overlay.
class MedalsTest : public testing_support::PrefsWorldTest {
protected:
    void SetUp() override {
        PrefsWorldTest::SetUp();
        MainMenu::medalsEarned.assign(6, false);
    }
};

TEST_F(MedalsTest, AnAwardHappensOnceAndStoresUnlessToldNotTo) {
    struct Case {
        const char* what;
        bool earnedBefore;
        bool store;
        bool awarded;     // the result, the notice and the flag set now
        bool storedAfter;  // "MedalsWon" written by the award
    } cases[] = {
        {"a new medal", false, true, true, true},
        {"a new medal the caller stores itself", false, false, true, false},
        {"a medal already earned", true, true, false, false},
    };
    for (const Case& c : cases) {
        Prefs::DeleteAll();
        MainMenu::medalsEarned.assign(6, false);
        // Sets the flag in memory only. In the third case the entry must still be missing
        // afterwards, which shows that a refused award writes nothing.
        MainMenu::medalsEarned[Medals::kFifth] = c.earnedBefore;
        // The first overlay of the scene is the one that shows the notice.
        FadeGUI* first = world.CreateObject("Overlay")->AddComponent<FadeGUI>();
        FadeGUI* second = world.CreateObject("Overlay 2")->AddComponent<FadeGUI>();
        EXPECT_EQ(Medals::Award(world, Medals::kFifth, c.store), c.awarded) << c.what;
        EXPECT_TRUE(MainMenu::medalsEarned[Medals::kFifth]) << c.what;
        EXPECT_EQ(first->medalName(), c.awarded ? "Fifth" : "") << c.what;
        EXPECT_EQ(second->medalName(), "") << c.what;
        // With store false the flag in memory is set but the entry stays absent, so writing it is
        // left to the caller.
        EXPECT_EQ(Prefs::HasKey(SavedData::kMedalsWon), c.storedAfter) << c.what;
        if (c.storedAfter) {
            EXPECT_EQ(SavedData::ReadBoolArray(SavedData::kMedalsWon),
                      (std::vector<bool>{false, false, false, false, true, false}))
                << c.what;
        }
        // Both calls are needed before the next case: an overlay left over from this one would
        // still be the first and would take the next notice.
        world.DestroySceneObjects();
        world.FlushDestruction();
    }
}

TEST_F(MedalsTest, AnAwardKeepsEveryStoredFlagWhicheverSceneStartedTheGame) {
    // The mission started directly: the menu never loaded the stored flags into memory.
    using Flags = std::vector<bool>;
    struct Case {
        const char* what;
        const char* stored;  // the "MedalsWon" text; null: absent
        bool awarded;
        Flags storedAfter;
    } cases[] = {
        {"medal 0 stored earlier", "AgYAAAAB", true, {true, false, true, false, false, false}},
        {"medal 2 itself stored earlier", "AgYAAAAE", false, {false, false, true, false, false, false}},
        {"three flags stored", "AgMAAAAB", true, {true, false, true, false, false, false}},
        {"nothing stored", nullptr, true, {false, false, true, false, false, false}},
        {"a damaged entry", "AgY=", true, {false, false, true, false, false, false}},
    };
    for (const Case& c : cases) {
        Prefs::DeleteAll();
        if (c.stored) Prefs::SetString(SavedData::kMedalsWon, c.stored);
        // Memory starts blank while the store may hold flags. Writing memory out as it stands
        // would lose them: with medal 0 stored, awarding kThird (index 2) must leave both 0 and 2
        // set.
        MainMenu::medalsEarned.assign(6, false);
        FadeGUI* overlay = world.CreateObject("Overlay")->AddComponent<FadeGUI>();
        EXPECT_EQ(Medals::Award(world, Medals::kThird), c.awarded) << c.what;
        EXPECT_EQ(overlay->medalName(), c.awarded ? "Third" : "") << c.what;
        EXPECT_EQ(SavedData::ReadBoolArray(SavedData::kMedalsWon), c.storedAfter) << c.what;
        // Memory has to catch up with the store even when the award is refused: in the second case
        // it starts all false and ends with index 2 true.
        EXPECT_EQ(MainMenu::medalsEarned, c.storedAfter) << c.what;
        world.DestroySceneObjects();
        world.FlushDestruction();
    }
}

TEST_F(MedalsTest, FinalConversationsEarnTheFourthAndTheFifthOfThemTheSixth) {
    struct Case {
        const char* what;
        int count;  // final conversations in this run, this one included
        bool fourthBefore;
        std::vector<bool> after;
        const char* notice;  // two awards in one step show the second one's name
    } cases[] = {
        {"the first", 1, false, {0, 0, 0, 1, 0, 0}, "Fourth"},
        {"the fifth, nothing held", 5, false, {0, 0, 0, 1, 0, 1}, "Sixth"},
        {"the fifth, the fourth held", 5, true, {0, 0, 0, 1, 0, 1}, "Sixth"},
        {"the sixth", 6, true, {0, 0, 0, 1, 0, 0}, ""},
    };
    for (const Case& c : cases) {
        Prefs::DeleteAll();
        MainMenu::medalsEarned.assign(6, false);
        MainMenu::medalsEarned[Medals::kFourth] = c.fourthBefore;
        FadeGUI* overlay = world.CreateObject("Overlay")->AddComponent<FadeGUI>();
        // A count of 5 with nothing held gives two awards, and "Sixth" is the name left showing. A
        // count of 6 with the fourth held gives none, so the sixth medal depends on exactly five.
        Medals::FinalConversationEnded(world, c.count);
        EXPECT_EQ(MainMenu::medalsEarned, c.after) << c.what;
        EXPECT_EQ(overlay->medalName(), c.notice) << c.what;
        // An empty notice means no award, so nothing was stored and the fourth flag exists only in
        // memory.
        if (*c.notice) {
            EXPECT_EQ(SavedData::ReadBoolArray(SavedData::kMedalsWon), c.after) << c.what;
        }
        world.DestroySceneObjects();
        world.FlushDestruction();
    }
}

TEST_F(MedalsTest, OnlyTheFirstDeathEarnsTheFifth) {
    FadeGUI* overlay = world.CreateObject("Overlay")->AddComponent<FadeGUI>();
    Medals::PlayerDied(world);
    EXPECT_EQ(overlay->medalName(), "Fifth");
    std::string stored = Prefs::GetString(SavedData::kMedalsWon);
    FadeGUI* later = world.CreateObject("Overlay 2")->AddComponent<FadeGUI>();
    // With the first overlay gone, the later one would receive any new notice, so its empty name
    // proves that the second death announced nothing.
    world.Destroy(&overlay->gameObject());
    world.FlushDestruction();
    Medals::PlayerDied(world);
    EXPECT_EQ(later->medalName(), "");  // no second notice
    EXPECT_EQ(Prefs::GetString(SavedData::kMedalsWon), stored);
}

}  // namespace
