// The list of keys and buttons in the settings page, driven as a player does: keys walk to a
// slot and Return waits for the next input, which then acts in the game in place of the old
// one; each slot takes only its devices; a shared binding is shown on both rows; reset.

#include "tests/game/player/player_fixture.h"

#include "game/frontend/settings_page.h"
#include "game/frontend/user_settings.h"
#include "game/player/control_bindings.h"
#include "game/player/desktop_controls.h"

#include "engine/input/desktop_touches.h"
#include "tests/support/input_events.h"
#include "tests/support/settings_fixture.h"

#include <functional>

namespace {

using engine::Binding;
using engine::GamepadAxis;
using engine::GamepadButton;
using engine::Key;
using T = engine::InputEvent::Type;
using Slot = ControlBindings::Slot;

// Looks an action up by its name. The index it returns is used both as the row in the page's list
// and as the argument to ControlBindings::At. An unknown name records a failure without stopping
// the test, which goes on with index 0.
size_t ActionNamed(const std::string& name) {
    const auto& actions = ControlBindings::Actions();
    for (size_t i = 0; i < actions.size(); ++i)
        if (actions[i].name == name) return i;
    ADD_FAILURE() << "no action " << name;
    return 0;
}

// The page is opened over a live player, so the same key events can be checked against both: they
// drive the page while it is open and the player once it is closed.
class BindingsPageTest : public player_test::PlayerTest {
protected:
    testing_support::ScopedSettings settings;
    SettingsPage* page = nullptr;

    void SetUp() override {
        PlayerTest::SetUp();
        MakePlayer();
        Hold("M1 Garand");
        hands->SetBool("InWater", false);
        page = &SettingsPage::Show(world);
        Step();
    }
    void TearDown() override {
        PlayerTest::TearDown();
    }
    // Key down and key up go in separate frames, so the key is held for one full step; two more
    // steps then let the release take effect. One press thus takes three frames.
    void Press(Key k) {
        input->Push(testing_support::KeyEvent(T::KeyDown, k));
        Step();
        input->Push(testing_support::KeyEvent(T::KeyUp, k));
        Step(2);
    }
    void PressPad(GamepadButton b) {
        input->Push(testing_support::PadButtonEvent(T::PadDown, b));
        Step();
        input->Push(testing_support::PadButtonEvent(T::PadUp, b));
        Step(2);
    }
    // The click lands at the centre of the 1920 by 1080 screen for which the tests also ask the
    // page's button rectangles.
    void Mouse(int button) {
        Event(T::MouseDown, button, {960, 540});
        Step();
        Event(T::MouseUp, button, {960, 540});
        Step(2);
    }
    // The rfind from position 0 is a prefix test, so whatever follows "SettingsPage" in the pass
    // name does not matter. Null when no such pass was drawn.
    const engine::GuiPass* PagePass() {
        for (auto& p : gui->passes())
            if (p.name.rfind("SettingsPage", 0) == 0) return &p;
        return nullptr;
    }
    // Matches the whole text, not a part of it. Null when the text is absent and also when the
    // page itself has no pass.
    const engine::GuiDrawItem* Item(const std::string& text) {
        if (const engine::GuiPass* p = PagePass())
            for (auto& item : p->items)
                if (item.text == text) return &item;
        return nullptr;
    }
};

TEST_F(BindingsPageTest, ARebindingMadeWithKeysActsOnTheNewKeyAndNotTheOld) {
    // Controls, down to "Keys and buttons", Return: the list.
    const auto rows = page->Rows();
    int row = 0;
    while (rows[static_cast<size_t>(row)].label != "Keys and buttons") ++row;
    // One press more than the row's index, since the first press only reaches index 0: a row at
    // index 3 takes four.
    for (int i = 0; i <= row; ++i) Press(Key::DownArrow);
    Press(Key::Return);
    ASSERT_TRUE(page->bindings.open);
    ASSERT_TRUE(Item("Keys and buttons")) << "the list is drawn";
    // Down to Crouch; Return waits, and is not itself the answer.
    const int crouch = static_cast<int>(ActionNamed("Crouch"));
    // The list opens with row 0 selected, so here the number of presses equals the index.
    for (int i = 0; i < crouch; ++i) Press(Key::DownArrow);
    EXPECT_EQ(page->bindings.row, crouch);
    Press(Key::Return);
    EXPECT_TRUE(page->bindings.capturing());
    Press(Key::V);
    EXPECT_FALSE(page->bindings.capturing());
    EXPECT_EQ(DesktopControls::bindings.crouch.first, Binding::Of(Key::V));
    ASSERT_TRUE(Item("V")) << "the slot shows its new key";
    // Escape leaves the list, a second Escape the page, which writes the store.
    Press(Key::Escape);
    EXPECT_FALSE(page->bindings.open);
    EXPECT_TRUE(page->open);
    Press(Key::Escape);
    EXPECT_FALSE(page->open);
    // The store numbers the slots from 1: the first is ".1", the second ".2". It keeps the binding
    // as "key:V", while the row shows just "V".
    EXPECT_EQ(settings->GetString("Binding.Crouch.1"), "key:V");

    // The baseline for the checks below: V was already pressed once during the capture, and that
    // press must not have reached the player.
    EXPECT_FALSE(player->crouching);
    Press(Key::C);
    Step(2);
    EXPECT_FALSE(player->crouching) << "the old key still crouches";
    Press(Key::V);
    Step(2);
    EXPECT_TRUE(player->crouching) << "the new key does not crouch";
    // And it is what the next run starts with.
    DesktopControls::bindings = {};
    // The bindings in memory were reset just above, so the V expected next can only have come from
    // the store.
    UserSettings::Reload();
    EXPECT_EQ(DesktopControls::bindings.crouch.first, Binding::Of(Key::V));
}

TEST_F(BindingsPageTest, EachSlotWaitsForAnInputItTakes) {
    page->OpenBindings();
    Step();
    auto* desktop = &world.Service<engine::DesktopTouches>();
    struct Case {
        const char* action;
        int slot;
        std::function<void()> press;
        std::optional<Binding> bound;  // nothing: the slot kept its binding
        // Tells an ignored input from a cancel: both leave the binding as it was, but only the
        // ignored one keeps the slot waiting.
        bool stillWaiting;
    } cases[] = {
        {"Fire", Slot::kFirst, [&] { Mouse(1); }, Binding::Mouse(1), false},
        {"Weapon picker", Slot::kSecond, [&] { desktop->AddWheel(-1), Step(2); }, Binding::Wheel(-1), false},
        {"Crouch", Slot::kPad, [&] { PressPad(GamepadButton::LeftShoulder); }, Binding::Of(GamepadButton::LeftShoulder), false},
        {"Aim", Slot::kPad,
         [&] {
             // The trigger is pulled to 0.9 and then let back to 0, so that it is not still held
             // when the next case starts its capture.
             input->Push(testing_support::PadAxisEvent(GamepadAxis::RightTrigger, 0.9f));
             Step(2);
             input->Push(testing_support::PadAxisEvent(GamepadAxis::RightTrigger, 0));
             Step();
         },
         Binding::Trigger(GamepadAxis::RightTrigger), false},
        // A slot of the keyboard and mouse ignores the pad, the stick's directions the mouse.
        {"Memento", Slot::kFirst, [&] { PressPad(GamepadButton::A); }, std::nullopt, true},
        {"Move forward", Slot::kFirst, [&] { Mouse(1); }, std::nullopt, true},
        {"Memento", Slot::kPad, [&] { Press(Key::K); }, std::nullopt, true},
        // Escape, or the pad's Back, cancels.
        {"Memento", Slot::kFirst, [&] { Press(Key::Escape); }, std::nullopt, false},
        {"Pause", Slot::kPad, [&] { PressPad(GamepadButton::Back); }, std::nullopt, false},
    };
    for (const Case& c : cases) {
        const size_t a = ActionNamed(c.action);
        // Read anew for each case because the bindings are not reset between them; a case with no
        // expected binding is compared with this value.
        const Binding before = ControlBindings::At(DesktopControls::bindings, a, c.slot);
        page->bindings.StartCapture(static_cast<int>(a), c.slot, world.time.frameCount);
        // Puts the start of the capture and the input into different frames.
        Step();
        c.press();
        EXPECT_EQ(page->bindings.capturing(), c.stillWaiting) << c.action << " " << c.slot;
        EXPECT_EQ(ControlBindings::At(DesktopControls::bindings, a, c.slot), c.bound.value_or(before))
            << c.action << " " << c.slot << ": " << ControlBindings::At(DesktopControls::bindings, a, c.slot).Text();
        // Ends the captures that ignored their input, so that the next case does not start while a
        // slot is still waiting.
        page->bindings.CancelCapture();
        Step();
    }
    EXPECT_TRUE(page->bindings.open) << "no Escape that cancelled a capture left the list";

    // The prompt's Clear, for a finger, empties the slot.
    const size_t fire = ActionNamed("Fire");
    page->bindings.StartCapture(static_cast<int>(fire), Slot::kPad, world.time.frameCount);
    Step();
    Tap(3, TouchPoint(page->bindings.ClearRect(1920, 1080)));
    Step();
    EXPECT_FALSE(page->bindings.capturing());
    // Clear ends the capture with an empty slot, whereas a cancel would have kept the old binding.
    EXPECT_TRUE(DesktopControls::bindings.fire.pad.none());
}

TEST_F(BindingsPageTest, ASharedBindingShowsOnBothRowsAndResetGivesTheDefaultsBack) {
    page->OpenBindings();
    Step();
    const size_t crouch = ActionNamed("Crouch");
    // Only the second slot changes, so Crouch keeps its first key as well.
    page->bindings.StartCapture(static_cast<int>(crouch), Slot::kSecond, world.time.frameCount);
    Step();
    Press(Key::E);  // the memento's key
    EXPECT_EQ(DesktopControls::bindings.crouch.second, Binding::Of(Key::E));
    Step();
    // A shared binding shows as a label whose green is below 0.9. A label that is not drawn counts
    // as not tinted.
    auto tinted = [&](const std::string& label) {
        const engine::GuiDrawItem* item = Item(label);
        return item && item->tint.g < 0.9f;
    };
    EXPECT_TRUE(tinted("Crouch"));
    EXPECT_FALSE(player->lookingAtMemento) << "the key being bound pressed the memento";
    // The note naming the other action belongs to the selected slot, so the selection has to move
    // to the Memento's key first.
    page->bindings.Select(static_cast<int>(ActionNamed("Memento")), Slot::kFirst);
    Step();
    EXPECT_TRUE(tinted("Memento"));
    EXPECT_TRUE(tinted("Crouch"));
    ASSERT_TRUE(Item("E also: Crouch")) << "the selected slot names the other action";
    // A row that shares nothing, to show that the tint is not simply on the whole list.
    EXPECT_FALSE(tinted("Fire"));
    // Both act on it.
    page->Close();
    Step();
    Press(Key::E);
    Step(2);
    EXPECT_TRUE(player->crouching);
    EXPECT_TRUE(player->lookingAtMemento);

    page = &SettingsPage::Show(world);
    page->OpenBindings();
    Step();
    Tap(3, TouchPoint(page->bindings.ResetRect(1920, 1080)));
    Step();
    // Compares the whole set with a freshly built one, so a slot other than Crouch's that missed
    // the reset would fail here too.
    EXPECT_EQ(DesktopControls::bindings, DesktopControls::Actions());
    EXPECT_FALSE(tinted("Crouch"));
    page->Close();
    // No step runs after Close, so the store must be written by the time it returns. An empty slot
    // is stored as the word "none".
    EXPECT_EQ(settings->GetString("Binding.Crouch.2"), "none");
}

}  // namespace
