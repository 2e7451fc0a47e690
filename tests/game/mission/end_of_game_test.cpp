// The closing sequence: the finishing medals, the wipe of the store, the camera's path with
// its cut, the typed sentences and the return to a fresh menu.

#include "game/ai/allies.h"
#include "game/frontend/fade.h"
#include "game/frontend/fade_gui.h"
#include "game/frontend/main_menu.h"
#include "game/mission/end_of_game.h"
#include "game/mission/phases.h"
#include "game/player/player_controller.h"
#include "game/progress/saved_data.h"

#include "engine/audio/audio_listener.h"
#include "engine/data/internal/yaml_scene_source.h"
#include "tests/support/prefs_fixture.h"
#include "tests/support/run_game.h"

#include <filesystem>
#include <fstream>

namespace {

using engine::Prefs;
using engine::Vec3;

class EndOfGameTest : public testing_support::PrefsWorldTest {
protected:
    FadeGUI* overlay = nullptr;
    EndOfGame* end = nullptr;
    const std::vector<Vec3> points{{0, 2, 10}, {0, 2, 50}, {60, 30, 30}};
    const std::vector<Vec3> rotations{{30, 0, 0}, {30, 0, 0}, {20, -90, 0}};

    void SetUp() override {
        PrefsWorldTest::SetUp();
        world.MakeCurrent();
        // A menu scene to return to.
        std::string dir = testing_support::MakeTempDir("landfall-end");
        std::filesystem::create_directories(dir + "/scenes");
        std::ofstream(dir + "/scenes/Main Menu.yaml") << "objects:\n  - name: Fresh Menu\n";
        world.assets.SetLoader(engine::MakeAssetLoader(LANDFALL_ASSETS_DIR, world.assets));
        world.scenes.SetSource(std::make_shared<engine::YamlSceneSource>(dir, world.assets));
        MainMenu::medalsEarned.assign(6, false);
        PlayerController::deaths = 0;
        Phases::phase = 3;
        Allies::stopped = true;
        Fade::alphaVal = 1;  // black after the mission's fade-out
    }
    void TearDown() override {
        PlayerController::deaths = 0;
        Phases::phase = 0;
        Allies::stopped = false;
        PrefsWorldTest::TearDown();
    }
    // The end camera, inactive as the menu scene holds it, then activated as the menu does.
    void Start(std::vector<std::string> writing = {}) {
        {
            engine::World::Batch batch(world);
            overlay = world.CreateObject("Overlay")->AddComponent<FadeGUI>();
            engine::GameObject* cam = world.CreateObject("End Camera");
            cam->SetActive(false);
            cam->transform().SetPosition({0, 3, -10});
            cam->transform().SetEulerAngles({30, 0, 0});
            cam->AddComponent<engine::AudioSource>();
            end = cam->AddComponent<EndOfGame>();
            end->points = points;
            end->rotations = rotations;
            if (!writing.empty()) end->writing = writing;
        }
        end->gameObject().SetActive(true);
    }
    Vec3 Position() { return end->transform().position(); }
};

TEST_F(EndOfGameTest, FinishingAwardsTheFirstMedalAndTheSecondOnlyWithoutADeath) {
    struct Case {
        const char* what;
        int deaths;
        std::vector<bool> before, after;
        const char* notice;  // the name the overlay shows last; "" for none
    } cases[] = {
        {"no death: both, a notice each", 0, {0, 0, 0, 0, 0, 0}, {1, 1, 0, 0, 0, 0}, "Second"},
        {"after a death: only the first", 1, {0, 0, 0, 0, 0, 0}, {1, 0, 0, 0, 0, 0}, "First"},
        {"a later finish, both held: no notice", 0, {1, 1, 0, 0, 1, 0}, {1, 1, 0, 0, 1, 0}, ""},
        {"the first held, no death: the second", 0, {1, 0, 0, 0, 0, 0}, {1, 1, 0, 0, 0, 0}, "Second"},
    };
    for (const Case& c : cases) {
        Prefs::DeleteAll();
        MainMenu::medalsEarned = c.before;
        PlayerController::deaths = c.deaths;
        Start();
        EXPECT_EQ(MainMenu::medalsEarned, c.after) << c.what;
        EXPECT_EQ(SavedData::ReadBoolArray(SavedData::kMedalsWon), c.after) << c.what;
        EXPECT_EQ(overlay->medalName(), c.notice) << c.what;
        world.DestroySceneObjects();
        world.FlushDestruction();
    }
}

TEST_F(EndOfGameTest, TheStoreKeepsExactlyTheKillsAndTheMedals) {
    Prefs::SetInt(SavedData::kKills, 37);
    Prefs::SetInt(SavedData::kPhase, 3);
    Prefs::SetInt(SavedData::kDeaths, 2);
    Prefs::SetString(SavedData::kFinished, "True");
    Prefs::SetString(SavedData::kHasPlayed, "True");
    Prefs::SetString(SavedData::kDetail, "Low");
    SavedData::WriteBoolArray(SavedData::kGunsThatCanBeUsed, {true, true});
    // A program started on a finished game has loaded no medals: the stored ones stay.
    SavedData::WriteBoolArray(SavedData::kMedalsWon, {false, false, true, false, true, false});
    PlayerController::deaths = 1;
    Start();
    EXPECT_EQ(Prefs::GetInt(SavedData::kKills, -1), 37);
    EXPECT_EQ(SavedData::ReadBoolArray(SavedData::kMedalsWon), (std::vector<bool>{true, false, true, false, true, false}));
    for (const char* gone : {SavedData::kPhase, SavedData::kDeaths, SavedData::kFinished, SavedData::kHasPlayed,
                             SavedData::kDetail, SavedData::kGunsThatCanBeUsed})
        EXPECT_FALSE(Prefs::HasKey(gone)) << gone;
    EXPECT_EQ(Prefs::GetInt(SavedData::kPhase, 0), 0);
    EXPECT_EQ(Phases::phase, 0);
    EXPECT_FALSE(Allies::stopped);
}

TEST_F(EndOfGameTest, TheCameraGlidesCutsAndGlidesWhileBothSentencesAreTypedThenTheMenuLoads) {
    const std::string first = "The casualties on D-Day are estimated at 10,000, including 4414 dead.";
    Start();
    StepSeconds(1.05f);
    EXPECT_NEAR(Fade::alphaVal, 0.5f, 1e-4f);  // the veil
    EXPECT_EQ(end->typedWords, first.substr(0, end->typedWords.size()));
    StepSeconds(4);  // 5 s: halfway to entry 0
    EXPECT_NEAR(Position().z, 0, 0.2f);
    StepSeconds(4.8f);  // 9.85 s
    EXPECT_EQ(end->typedWords, first);
    EXPECT_NEAR(Position().z, 9.7f, 0.1f);  // 98.5 % of the way from -10 to 10
    StepSeconds(0.4f);  // 10.25 s: fading to black, the text cleared
    EXPECT_EQ(end->typedWords, "");
    StepSeconds(0.4f);  // 10.65 s: the cut to entry 1, heading for entry 2
    EXPECT_EQ(end->motion, 2);
    EXPECT_NEAR(Position().z, 50, 0.5f);
    EXPECT_EQ(end->lastWord, "Americans.");
    EXPECT_EQ(end->typedWords, std::string(EndOfGame::kSecondSentence).substr(0, end->typedWords.size()));
    EXPECT_FALSE(end->typedWords.empty());
    StepSeconds(11.9f);  // 22.55 s: at the end of the path
    EXPECT_NEAR(Position().x, 60, 1e-3f);
    EXPECT_NEAR(end->transform().eulerAngles().y, 270, 1e-2f);
    EXPECT_EQ(end->typedWords, EndOfGame::kSecondSentence);
    StepSeconds(0.6f);  // 23.15 s
    EXPECT_EQ(Fade::alphaVal, 1);
    EXPECT_EQ(world.scenes.activeSceneName(), "Main Menu");
    EXPECT_NE(world.Find("Fresh Menu"), nullptr);
}

TEST_F(EndOfGameTest, TheMenusOverlayLeavesTheVeilAndTheFirstSentenceShowing) {
    // The closing sequence runs in the menu scene, whose overlay fades the menu in on its own.
    std::string error;
    ASSERT_TRUE(world.scenes.LoadSceneNow("Main Menu", error)) << error;
    Start();
    StepSeconds(4);  // past the overlay's one-second wait and two-second fade
    EXPECT_NEAR(Fade::alphaVal, 0.5f, 1e-4f) << "the typed text is drawn at the veil's alpha";
    EXPECT_EQ(engine::AudioListener::volume(), 1) << "the typing is heard";
    EXPECT_FALSE(end->typedWords.empty());
}

TEST_F(EndOfGameTest, TextShorterThanTheMoveStaysUntilTheFade) {
    Start({"All dead."});
    StepSeconds(1.5f);
    EXPECT_EQ(end->typedWords, "All dead.");
    StepSeconds(8.3f);  // 9.8 s
    EXPECT_EQ(end->typedWords, "All dead.");  // the typewriter stopped: nothing more appended
}

TEST_F(EndOfGameTest, APathTheSceneLeftEmptyGoesStraightToTheMenuWithAnError) {
    testing_support::LogCapture log;
    Start();
    StepSeconds(0.1f);
    // The same object started afresh with no path.
    end->gameObject().SetActive(false);
    end->points.clear();
    end->gameObject().SetActive(true);
    EXPECT_TRUE(log.Contains("EndOfGame on End Camera: points and rotations need an entry 0"));
    StepSeconds(0.6f);
    EXPECT_EQ(world.scenes.activeSceneName(), "Main Menu");
}

}  // namespace
