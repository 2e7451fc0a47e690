// The actions' bindings in the settings store: kept across a restart and the end-of-game
// wipe, a damaged slot read as its default with one line naming its key, the slots taking
// only their devices, conflicts found both ways, and the defaults as the game always played.

#include "game/frontend/user_settings.h"
#include "game/player/control_bindings.h"

#include "engine/core/log.h"
#include "engine/prefs/prefs.h"
#include "tests/support/settings_fixture.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <set>

namespace {

namespace fs = std::filesystem;
using engine::Binding;
using engine::GamepadButton;
using engine::Key;
using Slot = ControlBindings::Slot;

size_t ActionNamed(const std::string& name) {
    const auto& actions = ControlBindings::Actions();
    for (size_t i = 0; i < actions.size(); ++i)
        if (actions[i].name == name) return i;
    ADD_FAILURE() << "no action " << name;
    return 0;
}

class ControlBindingsTest : public ::testing::Test {
protected:
    testing_support::ScopedStoreFiles stores{"bindings"};
    const fs::path& dir = stores.dir;
    std::vector<std::string> lines;

    void SetUp() override {
        engine::log::SetSink([this](engine::log::Level, std::string_view m) { lines.emplace_back(m); });
    }
    void TearDown() override { engine::log::SetSink(nullptr); }
    void Restart() { stores.Restart(); }
    static DesktopControls::Actions Changed() {
        DesktopControls::Actions a;
        a.crouch.first = Binding::Of(Key::V);
        a.fire.second = Binding::Of(Key::F);
        a.picker.second = Binding::Wheel(-1);
        a.memento.pad = Binding::Of(GamepadButton::LeftStick);
        a.forward.first = Binding::Of(Key::I);
        a.aim.first = {};  // cleared: stays cleared
        a.lookLeft.first = Binding::Of(Key::J);
        a.pause.pad = Binding::Trigger(engine::GamepadAxis::LeftTrigger);
        return a;
    }
};

TEST_F(ControlBindingsTest, TheDefaultsAreTheControlsTheGameHasAlwaysHadAndShareNothing) {
    EXPECT_EQ(DesktopControls::bindings, DesktopControls::Actions());
    const DesktopControls::Actions d;
    EXPECT_EQ(d.picker.first, Binding::Of(Key::Q));
    EXPECT_EQ(d.picker.second, Binding::Wheel());
    EXPECT_EQ(d.fire.first, Binding::Mouse(0));
    EXPECT_EQ(d.pause.first, Binding::Of(Key::P));
    EXPECT_EQ(d.pause.pad, Binding::Of(GamepadButton::Start));
    EXPECT_TRUE(d.lookUp.first.none() && d.lookUp.pad.none());
    for (size_t i = 0; i < ControlBindings::Actions().size(); ++i)
        for (int s = 0; s < ControlBindings::kSlotCount; ++s) {
            EXPECT_TRUE(ControlBindings::Conflicts(d, i, s).empty()) << ControlBindings::StoreKey(i, s);
            EXPECT_TRUE(ControlBindings::Accepts(i, s, ControlBindings::At(d, i, s)) ||
                        ControlBindings::Actions()[i].fixedPad)
                << ControlBindings::StoreKey(i, s);
        }
    // Every action reaches a member of its own.
    DesktopControls::Actions probe;
    std::set<const engine::Bindings*> members;
    for (const auto& a : ControlBindings::Actions()) members.insert(&a.of(probe));
    EXPECT_EQ(members.size(), ControlBindings::Actions().size());
    EXPECT_TRUE(lines.empty());
}

TEST_F(ControlBindingsTest, BindingsSurviveARestartAndTheEndOfGameWipe) {
    DesktopControls::bindings = Changed();
    ASSERT_TRUE(ControlBindings::Save());
    EXPECT_EQ(engine::Prefs::Settings()->GetString("Binding.Crouch.1"), "key:V");
    EXPECT_EQ(engine::Prefs::Settings()->GetString("Binding.Aim.1"), "none");
    EXPECT_EQ(engine::Prefs::Settings()->GetString("Binding.WeaponPicker.2"), "wheel:Down");
    EXPECT_FALSE(engine::Prefs::Settings()->HasKey("Binding.MoveForward.Pad")) << "the left stick is not a slot";
    engine::Prefs::DeleteAll();  // the progress store's wipe
    DesktopControls::bindings = {};
    Restart();
    EXPECT_EQ(DesktopControls::bindings, Changed());
    ControlBindings::Reset();
    EXPECT_EQ(DesktopControls::bindings, DesktopControls::Actions());
    EXPECT_TRUE(lines.empty());
}

TEST_F(ControlBindingsTest, ADamagedSlotFallsBackToItsDefaultWithOneLineNamingItsKey) {
    struct Case {
        const char* key;
        std::function<void(engine::PrefsStore&)> damage;
        std::function<bool(const DesktopControls::Actions&)> isDefault;
    } cases[] = {
        {"Binding.Crouch.1", [](auto& s) { s.SetString("Binding.Crouch.1", "key:Spacebar"); },
         [](const auto& a) { return a.crouch.first == Binding::Of(Key::C); }},
        {"Binding.Fire.2", [](auto& s) { s.SetInt("Binding.Fire.2", 3); }, [](const auto& a) { return a.fire.second.none(); }},
        {"Binding.WeaponPicker.2", [](auto& s) { s.SetString("Binding.WeaponPicker.2", ""); },
         [](const auto& a) { return a.picker.second == Binding::Wheel(); }},
        // Inputs the slot does not take: a pad button in a key slot, a key in the pad's, the
        // mouse on a direction of the stick.
        {"Binding.Memento.1", [](auto& s) { s.SetString("Binding.Memento.1", "pad:A"); },
         [](const auto& a) { return a.memento.first == Binding::Of(Key::E); }},
        {"Binding.Memento.Pad", [](auto& s) { s.SetString("Binding.Memento.Pad", "key:E"); },
         [](const auto& a) { return a.memento.pad == Binding::Of(GamepadButton::X); }},
        {"Binding.MoveForward.1", [](auto& s) { s.SetString("Binding.MoveForward.1", "mouse:Left"); },
         [](const auto& a) { return a.forward.first == Binding::Of(Key::W); }},
    };
    for (auto& c : cases) {
        DesktopControls::bindings = Changed();
        ASSERT_TRUE(ControlBindings::Save());
        c.damage(*engine::Prefs::Settings());
        lines.clear();
        UserSettings::Reload();
        EXPECT_TRUE(c.isDefault(DesktopControls::bindings)) << c.key;
        ASSERT_EQ(lines.size(), 1u) << c.key;
        EXPECT_NE(lines[0].find(std::string("\"") + c.key + "\""), std::string::npos) << lines[0];
        // Only the damaged slot: the others keep what was stored.
        EXPECT_EQ(DesktopControls::bindings.lookLeft.first, Binding::Of(Key::J)) << c.key;
    }
    // A key this version does not know is left alone and says nothing.
    ASSERT_TRUE(ControlBindings::Save());
    engine::Prefs::Settings()->SetString("Binding.Jump.1", "key:Space");
    lines.clear();
    UserSettings::Reload();
    EXPECT_TRUE(lines.empty());
}

TEST_F(ControlBindingsTest, ASharedBindingIsAConflictOfBothActionsAndAnActionHoldsItOnce) {
    DesktopControls::Actions a;
    const size_t crouch = ActionNamed("Crouch"), memento = ActionNamed("Memento"), picker = ActionNamed("Weapon picker"),
                 next = ActionNamed("Next weapon");
    ControlBindings::Bind(a, crouch, Slot::kSecond, Binding::Of(Key::E));
    EXPECT_EQ(ControlBindings::Conflicts(a, crouch, Slot::kSecond), std::vector<size_t>{memento});
    EXPECT_EQ(ControlBindings::Conflicts(a, memento, Slot::kFirst), std::vector<size_t>{crouch});
    EXPECT_TRUE(ControlBindings::Conflicts(a, crouch, Slot::kFirst).empty());
    // The wheel one way meets the picker's wheel either way.
    ControlBindings::Bind(a, next, Slot::kFirst, Binding::Wheel(1));
    EXPECT_EQ(ControlBindings::Conflicts(a, picker, Slot::kSecond), std::vector<size_t>{next});
    // Bound again in its other slot, the action keeps one of them.
    ControlBindings::Bind(a, crouch, Slot::kFirst, Binding::Of(Key::E));
    EXPECT_EQ(a.crouch.first, Binding::Of(Key::E));
    EXPECT_TRUE(a.crouch.second.none());
}

}  // namespace
