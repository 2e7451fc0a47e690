// The pause button and panel: refused while the screen fades, time held at 0 while open, the
// slider's exact ends, the typewriter going on meanwhile, and quitting through the loading
// screen.

#include "game/frontend/fade.h"
#include "game/frontend/fade_gui.h"
#include "game/frontend/pause.h"
#include "game/frontend/user_settings.h"
#include "engine/input/internal/input_system.h"
#include "engine/prefs/prefs.h"
#include "game/player/desktop_controls.h"
#include "game/player/player_controller.h"
#include "tests/support/input_events.h"
#include "tests/support/settings_fixture.h"

#include "tests/engine/gui/gui_fixture.h"

namespace {

using engine::GuiDrawItem;
using T = engine::InputEvent::Type;

// Drives a Pause and a FadeGUI, on separate objects of one test world, with simulated touches,
// keys and pad buttons. Input is queued, frames are stepped, and the outcome is read from the
// components' fields, from the draw items of the last GUI passes and from the global time scale.
// Fade::alphaVal, PlayerController::aimSensitivity and the time scale are static and outlive a
// test, so the fixture sets the first two before stepping and puts the third back afterwards.
class PauseTest : public gui_testing::GuiTest {
protected:
    Pause* pause = nullptr;
    FadeGUI* overlay = nullptr;

    void SetUp() override {
        auto skin = std::make_shared<engine::GUISkin>();
        skin->name = "Pause";
        // The styles carry nothing but names: a draw item reports its style's name, which is how
        // Item() finds the "Quit" button later.
        for (const char* n : {"Pause", "Background", "Continue", "Sensitivity", "Quit"}) {
            engine::GUIStyle st;
            st.name = n;
            skin->customStyles.push_back(st);
        }
        skin->horizontalSlider.name = "horizontalslider";
        skin->horizontalSliderThumb.name = "horizontalsliderthumb";
        pause = world.CreateObject("Player")->AddComponent<Pause>();
        pause->skin = engine::AssetRef<engine::GUISkin>(skin);
        overlay = world.CreateObject("Overlay")->AddComponent<FadeGUI>();
        overlay->spawned = true;  // no intro: the fade stays where the test puts it
        Fade::alphaVal = 0;
        PlayerController::aimSensitivity = 240;
        Step();
    }
    // Some tests end with the panel still open and time held at 0. The scale is global, so without
    // this the next test would start with its clock stopped.
    void TearDown() override { engine::Time::SetTimeScale(1); }
    // Returns the first match in pass order, or null when nothing like it was drawn. An empty
    // style accepts any item of that kind, which is enough for the panel's single slider.
    const GuiDrawItem* Item(GuiDrawItem::Kind kind, const std::string& style = "") const {
        for (auto& p : gui.passes())
            for (auto& i : p.items)
                if (i.kind == kind && (style.empty() || i.style == style)) return &i;
        return nullptr;
    }
    // The same tap opens and closes the panel, so what it does depends on the state the previous
    // call left.
    void TapPauseButton() {
        Tap(0, 20, 20);
        Step(3);  // the click, then the next frame's Update imposes the time scale
    }
};

// The rows run on one panel and depend on their order: the two refusals leave it closed, the third
// row opens it, and the fourth expects it closed only because the third succeeded.
TEST_F(PauseTest, TheButtonWorksOnlyOnAClearScreenAndTogglesThePanel) {
    struct Step_ {
        const char* what;
        float alpha;
        bool pausedAfter;
    } steps[] = {
        {"refused while the screen is dimmed", 0.5f, false},
        {"refused while it is black", 1, false},
        {"opens once the fade is exactly 0", 0, true},
        {"a second press closes it", 0, false},
    };
    for (auto& s : steps) {
        Fade::alphaVal = s.alpha;
        TapPauseButton();
        EXPECT_EQ(pause->paused, s.pausedAfter) << s.what;
        EXPECT_EQ(engine::Time::timeScale(), s.pausedAfter ? 0 : 1) << s.what;
    }
}

TEST_F(PauseTest, TheSliderReachesExactlyFortyAndFourHundredEighty) {
    TapPauseButton();
    ASSERT_TRUE(pause->paused);
    const GuiDrawItem* slider = Item(GuiDrawItem::Kind::Slider);
    ASSERT_NE(slider, nullptr);
    const float y = slider->rect.y + slider->rect.height * 0.5f;
    for (auto [x, value] : {std::pair{-500.0f, 40.0f}, {5000.0f, 480.0f}}) {
        // The press must land on the slider to catch it. The finger is then carried far past
        // either end at the same height, and the value has to stop at 40 or 480 exactly, hence
        // EXPECT_EQ and no tolerance.
        Touch(T::Down, 0, slider->rect.center().x, y);
        Step(2);
        Touch(T::Move, 0, x, y);
        Step();
        Touch(T::Up, 0, x, y);
        Step(2);
        EXPECT_EQ(PlayerController::aimSensitivity, value);
    }
}

TEST_F(PauseTest, WhilePausedFadesStandStillAndTheTypewriterGoesOn) {
    overlay->writing = {"Ada Lovelace", ""};
    overlay->firstNames = "Ada";
    overlay->lastNames = "Lovelace";
    Fade::alphaVal = 0;
    TapPauseButton();
    ASSERT_TRUE(pause->paused);
    overlay->StartCoroutine(Fade::FadeScreen(1, 1));
    overlay->SetChar();  // types the fallen soldier's years on real time
    StepSeconds(1.5f);
    // The 1.5 seconds are real ones. A fade that ignored the held time scale would have moved
    // alphaVal off 0 by now.
    EXPECT_EQ(Fade::alphaVal, 0);
    // Only the length is compared, so any years of the same width pass: 12 letters of name, a line
    // break and 11 of years make 24.
    EXPECT_EQ(overlay->typedWords.size(), std::string("Ada Lovelace\n1920 - 1944").size()) << overlay->typedWords;
}

TEST_F(PauseTest, QuitClosesThePanelAndLoadsTheMenuBehindTheLoadingScreen) {
    TapPauseButton();
    const GuiDrawItem* quit = Item(GuiDrawItem::Kind::Button, "Quit");
    ASSERT_NE(quit, nullptr);
    Tap(0, quit->rect.center().x, quit->rect.center().y);
    Step(3);
    EXPECT_FALSE(pause->paused);
    EXPECT_TRUE(overlay->loading);
    // Time has to run again once the panel is gone, or whatever follows on scaled time would stand
    // still.
    EXPECT_EQ(engine::Time::timeScale(), 1);
}

TEST_F(PauseTest, KeysChooseAndPressTheEntries) {
    // Down and up go into separate frames, so the panel sees one whole press per call.
    auto key = [&](engine::Key k) {
        engine::InputEvent e;
        e.type = engine::InputEvent::Type::KeyDown;
        e.key = k;
        input.Push(e);
        Step();
        e.type = engine::InputEvent::Type::KeyUp;
        input.Push(e);
        Step();
    };
    key(engine::Key::P);
    ASSERT_TRUE(pause->paused);
    key(engine::Key::UpArrow);  // wraps from Continue to Quit
    // Continue is entry 0 and Quit entry 2, so one step up from the first lands on the last.
    EXPECT_EQ(pause->buttonSelected, 2);
    StepSeconds(0.3f);
    key(engine::Key::Return);
    EXPECT_FALSE(pause->paused);
    EXPECT_TRUE(overlay->loading);
}

// The pause binding is the player's: rebound, the new key (or the pad's button) pauses and
// the old one does not.
TEST_F(PauseTest, ThePauseBindingIsTheOneThatPauses) {
    // The bindings are static and shared with other tests. Only EXPECT checks stand between this
    // copy and the restore at the end, because a failing ASSERT would return early and leave K
    // bound.
    const DesktopControls::Actions saved = DesktopControls::bindings;
    DesktopControls::bindings.pause = {engine::Binding::Of(engine::Key::K), {},
                                       engine::Binding::Of(engine::GamepadButton::Y)};
    auto press = [&](engine::InputEvent down, engine::InputEvent up) {
        input.Push(down);
        Step();
        input.Push(up);
        Step();
    };
    auto key = [&](engine::Key k) {
        press(testing_support::KeyEvent(engine::InputEvent::Type::KeyDown, k),
              testing_support::KeyEvent(engine::InputEvent::Type::KeyUp, k));
    };
    key(engine::Key::P);
    EXPECT_FALSE(pause->paused);
    press(testing_support::PadButtonEvent(engine::InputEvent::Type::PadDown, engine::GamepadButton::Start),
          testing_support::PadButtonEvent(engine::InputEvent::Type::PadUp, engine::GamepadButton::Start));
    EXPECT_FALSE(pause->paused);
    key(engine::Key::K);
    EXPECT_TRUE(pause->paused);
    // K opened the panel and the pad's Y closes it: both slots of the binding work the same
    // toggle.
    press(testing_support::PadButtonEvent(engine::InputEvent::Type::PadDown, engine::GamepadButton::Y),
          testing_support::PadButtonEvent(engine::InputEvent::Type::PadUp, engine::GamepadButton::Y));
    EXPECT_FALSE(pause->paused);
    DesktopControls::bindings = saved;
}

TEST_F(PauseTest, TheChosenSensitivityIsRememberedForTheNextRun) {
    testing_support::ScopedSettings settings;
    TapPauseButton();
    const GuiDrawItem* slider = Item(GuiDrawItem::Kind::Slider);
    ASSERT_NE(slider, nullptr);
    const float y = slider->rect.y + slider->rect.height * 0.5f;
    Touch(T::Down, 0, slider->rect.center().x, y);
    Step(2);
    Touch(T::Move, 0, 5000, y);
    Step();
    Touch(T::Up, 0, 5000, y);
    Step(2);
    EXPECT_FALSE(settings->HasKey("LookSensitivity")) << "written when the panel closes, not at each step";
    // This second tap closes the panel, and closing is what writes the 480 to the store.
    TapPauseButton();
    ASSERT_FALSE(pause->paused);
    EXPECT_EQ(settings->GetFloat("LookSensitivity", 0), 480);

    // The next run: the value is read back before the player looks.
    UserSettings::Reload();
    // This static flag outlives the first Pause. It is cleared so that the new component applies
    // the stored value as at a fresh start.
    Pause::sensitivityApplied = false;
    // Moved off 480 on purpose, so that finding 480 again proves it came from the store.
    PlayerController::aimSensitivity = 240;
    world.CreateObject("Player")->AddComponent<Pause>();
    Step();
    EXPECT_EQ(PlayerController::aimSensitivity, 480);
}

}  // namespace
