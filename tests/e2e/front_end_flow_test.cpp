// The front end's road through both shipped scenes, headless with scripted touches: the menu
// fades in, a scripted StartLoading("Omaha") puts up the loading screen with its bar, the
// mission's intro card types the soldier's name, the pause button stops time, Quit goes back
// through the loading screen, and the menu fades in again with its music carried and
// replaced. The screen fade is checked at each step.

#include "game/frontend/ddol.h"
#include "game/frontend/fade.h"
#include "game/frontend/fade_gui.h"
#include "game/frontend/pause.h"

#include "engine/data/internal/yaml_scene_source.h"
#include "engine/gui/internal/gui_system.h"
#include "engine/input/internal/input_system.h"
#include "tests/support/prefs_fixture.h"

#include <chrono>
#include <thread>

namespace {

const std::string kAssets = LANDFALL_ASSETS_DIR;
constexpr float kDt = 0.05f;

class FrontEndFlowTest : public testing_support::PrefsWorldTest {
protected:
    engine::InputSystem* input = nullptr;
    engine::GuiSystem* gui = nullptr;

    void SetUp() override {
        PrefsWorldTest::SetUp();
        world.MakeCurrent();
        world.screen = {1280, 720};
        world.assets.SetLoader(engine::MakeAssetLoader(kAssets, world.assets));
        world.scenes.SetSource(std::make_shared<engine::YamlSceneSource>(kAssets, world.assets));
        input = &world.Service<engine::InputSystem>();
        gui = &world.Service<engine::GuiSystem>();
    }
    void TearDown() override {
        engine::Time::SetTimeScale(1);
        PrefsWorldTest::TearDown();
    }
    void Frames(int n) { Step(n, kDt); }
    // Frames until `done` holds, letting the loading thread work; false after `seconds`.
    bool FramesUntil(const std::function<bool()>& done, float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / kDt); ++i) {
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            Frames(1);
        }
        return done();
    }
    void Tap(engine::Vec2 guiPoint) {
        for (auto type : {engine::InputEvent::Type::Down, engine::InputEvent::Type::Up}) {
            engine::InputEvent e;
            e.type = type;
            e.finger = 5;
            e.position = {guiPoint.x, static_cast<float>(world.screen.height) - guiPoint.y};
            input->Push(e);
            Frames(1);
        }
        Frames(2);
    }
    const engine::GuiDrawItem* Drawn(const std::string& style) const {
        for (auto& p : gui->passes())
            for (auto& i : p.items)
                if (i.style == style) return &i;
        return nullptr;
    }
    FadeGUI* Overlay() const { return world.FindObjectOfType<FadeGUI>(); }
    const std::string& Scene() const { return world.scenes.activeSceneName(); }
};

TEST_F(FrontEndFlowTest, MenuToTheMissionThroughTheLoadingScreenAndBackByThePausesQuit) {
    std::string error;
    ASSERT_TRUE(world.scenes.LoadSceneNow("Main Menu", error)) << error;
    Frames(1);
    // 1. The menu begins black and fades in after a second.
    EXPECT_EQ(Fade::alphaVal, 1);
    ASSERT_TRUE(FramesUntil([] { return Fade::alphaVal == 0; }, 5));
    auto* menuMusic = world.FindObjectOfType<DDOL>();
    ASSERT_NE(menuMusic, nullptr);
    engine::Ref<DDOL> firstMusic(menuMusic);

    // 2. Play: the loading screen covers the menu while "Omaha" loads behind it.
    FadeGUI* menuOverlay = Overlay();
    ASSERT_NE(menuOverlay, nullptr);
    menuOverlay->StartLoading("Omaha");
    Frames(1);
    ASSERT_NE(Drawn("LoadingBackground"), nullptr);
    EXPECT_EQ(Drawn("Black")->tint.a, 1);
    bool sawFullBar = false;
    ASSERT_TRUE(FramesUntil([&] {
        if (const auto* fill = Drawn("LoadingFill"); fill && Overlay() && fill->rect.width == Overlay()->loadBarLength)
            sawFullBar = true;
        return Scene() == "Omaha";
    }, 60));
    EXPECT_TRUE(sawFullBar);
    EXPECT_TRUE(firstMusic);  // the menu theme plays on through the mission

    // 3. The intro card: black, the two lines and the soldier's name typed, then the fade-in.
    FadeGUI* overlay = Overlay();
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->gameObject().transform().parent()->gameObject().name(), "Player");
    auto* pause = world.FindObjectOfType<Pause>();
    ASSERT_NE(pause, nullptr);
    const float H = static_cast<float>(world.screen.height);
    ASSERT_TRUE(FramesUntil([&] { return !overlay->typedWords.empty(); }, 5));
    Tap({H / 20, H / 20});  // the pause button does nothing under the card
    EXPECT_FALSE(pause->paused);
    ASSERT_TRUE(FramesUntil([&] { return !overlay->typing; }, 15));
    EXPECT_EQ(Fade::alphaVal, 1);
    EXPECT_EQ(overlay->typedWords.rfind("Omaha Beach, Normandy\n6 June 1944, 06:30\n", 0), 0u) << overlay->typedWords;
    const std::string name = overlay->writing[2];
    EXPECT_NE(overlay->typedWords.find(name), std::string::npos);
    ASSERT_TRUE(FramesUntil([] { return Fade::alphaVal == 0; }, 8));
    EXPECT_EQ(overlay->writing, (std::vector<std::string>{name, ""}));

    // 4. Pause: the button in the top-left corner stops time and opens the panel.
    Tap({H / 20, H / 20});
    EXPECT_TRUE(pause->paused);
    EXPECT_EQ(engine::Time::timeScale(), 0);
    const auto* quit = Drawn("Quit");
    ASSERT_NE(quit, nullptr);

    // 5. Quit: time runs again and the loading screen takes the player back to the menu.
    Tap(quit->rect.center());
    EXPECT_FALSE(pause->paused);
    EXPECT_EQ(engine::Time::timeScale(), 1);
    EXPECT_TRUE(Overlay()->loading);
    ASSERT_TRUE(FramesUntil([&] { return Scene() == "Main Menu"; }, 60));

    // 6. The menu fades in again; the carried theme gives way to the menu's fresh copy.
    Frames(1);
    EXPECT_EQ(Fade::alphaVal, 1);
    ASSERT_TRUE(FramesUntil([] { return Fade::alphaVal == 0; }, 5));
    EXPECT_FALSE(firstMusic);
    EXPECT_EQ(world.FindObjectsOfType<DDOL>().size(), 1u);
}

}  // namespace
