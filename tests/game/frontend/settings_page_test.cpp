// The settings page: opened by the pause panel's gear (the panel's own entries unchanged), its
// sections and rows walked by keys and pressed by touches, the values acting at once and
// written to the settings store when it closes, and the panel under it left alone meanwhile.

#include "game/frontend/fade.h"
#include "game/frontend/fade_gui.h"
#include "game/frontend/pause.h"
#include "game/frontend/settings_page.h"
#include "game/frontend/user_settings.h"
#include "game/player/player_controller.h"

#include "engine/input/internal/input_system.h"
#include "engine/audio/audio_listener.h"
#include "engine/platform/platform.h"
#include "engine/data/internal/yaml_scene_source.h"
#include "engine/prefs/prefs.h"
#include "tests/engine/gui/gui_fixture.h"
#include "tests/support/settings_fixture.h"

namespace {

using engine::GuiDrawItem;
using T = engine::InputEvent::Type;

class SettingsPageTest : public gui_testing::GuiTest {
protected:
    testing_support::ScopedSettings settings;
    Pause* pause = nullptr;

    void SetUp() override {
        world.screen = {1920, 1080};
        world.assets.SetLoader(engine::MakeAssetLoader(LANDFALL_ASSETS_DIR, world.assets));
        pause = world.CreateObject("Player")->AddComponent<Pause>();
        pause->skin = world.assets.Get<engine::GUISkin>("Pause");
        world.CreateObject("Overlay")->AddComponent<FadeGUI>()->spawned = true;
        Fade::alphaVal = 0;
        PlayerController::aimSensitivity = 240;
        Step();
    }
    void TearDown() override {
        engine::Time::SetTimeScale(1);
    }
    void Key(engine::Key k) {
        engine::InputEvent e;
        e.type = T::KeyDown;
        e.key = k;
        input.Push(e);
        Step();
        e.type = T::KeyUp;
        input.Push(e);
        Step();
    }
    void Click(const engine::Rect& r) {
        Tap(0, r.center().x, r.center().y);
        Step(2);
    }
    const GuiDrawItem* Item(GuiDrawItem::Kind kind, const std::string& style, const std::string& text = "") const {
        for (auto& p : gui.passes())
            for (auto& i : p.items)
                if (i.kind == kind && i.style == style && (text.empty() || i.text == text)) return &i;
        return nullptr;
    }
    SettingsPage* Page() const { return world.FindObjectOfType<SettingsPage>(); }
};

TEST_F(SettingsPageTest, ThePauseGearOpensThePageAndItsKeysLeaveThePanelAlone) {
    Key(engine::Key::P);
    ASSERT_TRUE(pause->paused);
    const GuiDrawItem* gear = Item(GuiDrawItem::Kind::Button, "Gear");
    ASSERT_NE(gear, nullptr) << "the gear is drawn on the open panel";
    EXPECT_NE(Item(GuiDrawItem::Kind::Button, "Continue"), nullptr);
    EXPECT_NE(Item(GuiDrawItem::Kind::Button, "Quit"), nullptr);
    Click(gear->rect);
    ASSERT_NE(Page(), nullptr);
    EXPECT_TRUE(Page()->open);
    // Down and Return belong to the page now: the panel's selection stays on Continue.
    Key(engine::Key::DownArrow);
    Key(engine::Key::Return);
    EXPECT_EQ(pause->buttonSelected, 0);
    EXPECT_TRUE(pause->paused);
    Key(engine::Key::Escape);
    EXPECT_FALSE(Page()->open);
    EXPECT_TRUE(pause->paused) << "Escape closed the page only";
    // Tab (or the pad's Back) is the gear's key.
    StepSeconds(0.3f);
    Key(engine::Key::Tab);
    EXPECT_TRUE(Page()->open);
    EXPECT_EQ(Page()->section, SettingsPage::kControls) << "the key that opened it does not also turn the tab";
}

TEST_F(SettingsPageTest, KeysWalkSectionsAndRowsAndChangesAreStoredOnClosing) {
    SettingsPage& page = SettingsPage::Show(world);
    Step();
    Key(engine::Key::RightArrow);  // on the tabs' row: the next section
    EXPECT_EQ(page.section, SettingsPage::kDisplay);
    Key(engine::Key::DownArrow);
    EXPECT_EQ(page.rowSelected, 0);
    Key(engine::Key::RightArrow);  // the field of view, a twentieth of its range
    EXPECT_FLOAT_EQ(UserSettings::Get().fieldOfView, 63.5f);
    Key(engine::Key::DownArrow);
    Key(engine::Key::Return);  // fullscreen on
    EXPECT_TRUE(UserSettings::Get().fullscreen);
    EXPECT_TRUE(engine::platform::Display().fullscreen) << "handed to the platform at once";
    Key(engine::Key::DownArrow);
    Key(engine::Key::DownArrow);
    Key(engine::Key::RightArrow);  // the frame-rate cap: Off to 30
    EXPECT_EQ(UserSettings::Get().frameRateCap, 30);
    Key(engine::Key::UpArrow);
    Key(engine::Key::UpArrow);
    Key(engine::Key::UpArrow);
    Key(engine::Key::UpArrow);
    EXPECT_EQ(page.rowSelected, -1) << "up from the first row is the tabs";
    Key(engine::Key::UpArrow);
    EXPECT_EQ(page.rowSelected, static_cast<int>(page.Rows().size()) - 1) << "and up again wraps to the last row";
    EXPECT_FALSE(settings->HasKey("FieldOfView")) << "written when the page closes";
    Key(engine::Key::Escape);
    EXPECT_FLOAT_EQ(settings->GetFloat("FieldOfView", 0), 63.5f);
    EXPECT_EQ(settings->GetInt("Fullscreen", -1), 1);
    EXPECT_EQ(settings->GetInt("FrameRateCap", -1), 30);
    UserSettings::Reload();
    EXPECT_FLOAT_EQ(UserSettings::Get().fieldOfView, 63.5f);
}

TEST_F(SettingsPageTest, TouchesPressTabsSlidersAndResets) {
    SettingsPage& page = SettingsPage::Show(world);
    Step();
    Click(page.TabRect(SettingsPage::kSound, 1920, 1080));
    ASSERT_EQ(page.section, SettingsPage::kSound);
    // The master volume's slider, dragged to its left end: silent, on top of any fade.
    const engine::Rect slider = page.ControlRect(0, 1920, 1080);
    const float y = slider.center().y;
    Touch(T::Down, 0, slider.center().x, y);
    Step(2);
    Touch(T::Move, 0, 0, y);
    Step();
    Touch(T::Up, 0, 0, y);
    Step(2);
    EXPECT_EQ(UserSettings::Get().masterVolume, 0);
    EXPECT_EQ(engine::AudioListener::userVolume(), 0);
    // The section's reset row puts every volume back.
    Click(page.ControlRect(static_cast<int>(page.Rows().size()) - 1, 1920, 1080));
    EXPECT_EQ(UserSettings::Get().masterVolume, 1);
    EXPECT_EQ(engine::AudioListener::userVolume(), 1);
    // A sensitivity chosen here is the look of now.
    Click(page.TabRect(SettingsPage::kControls, 1920, 1080));
    const engine::Rect look = page.ControlRect(0, 1920, 1080);
    Touch(T::Down, 0, look.center().x, look.center().y);
    Step(2);
    Touch(T::Move, 0, 5000, look.center().y);
    Step();
    Touch(T::Up, 0, 5000, look.center().y);
    Step(2);
    EXPECT_EQ(UserSettings::Get().lookSensitivity, 480);
    EXPECT_EQ(PlayerController::aimSensitivity, 480);
    Click(page.BackRect(1920, 1080));
    EXPECT_FALSE(page.open);
    EXPECT_EQ(settings->GetFloat("LookSensitivity", 0), 480);
}

}  // namespace
