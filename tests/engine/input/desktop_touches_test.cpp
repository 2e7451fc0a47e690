// Bindings as touches: each binding kind presses its button the way the button asks (held,
// toggled, tapped), triggers with their two thresholds, the second bindings of the stick on a
// finger of their own, capture, and a replaced owner that leaves its successor's controls alone.

#include "engine/input/desktop_touches.h"
#include "engine/input/internal/input_system.h"
#include "tests/support/input_events.h"
#include "tests/support/world_fixture.h"

#include <string>
#include <vector>

namespace {

using engine::Binding;
using engine::DesktopLayout;
using engine::GamepadAxis;
using engine::GamepadButton;
using engine::InputEvent;
using engine::Key;
using engine::TouchPress;
using T = InputEvent::Type;

class DesktopTouchesTest : public testing_support::WorldTest {
protected:
    engine::InputSystem& input = world.Service<engine::InputSystem>();
    engine::DesktopTouches& desktop = world.Service<engine::DesktopTouches>();
    int owner = 0;

    void SetUp() override { world.screen = {1000, 500}; }

    DesktopLayout Layout(const engine::Bindings& b, TouchPress press) {
        DesktopLayout l;
        l.stickCentre = {200, 150};
        l.stickReach = 50;
        l.up = {Binding::Of(Key::W), Binding::Of(Key::UpArrow)};
        // A 100 × 100 button whose centre is (850, 100) in touch coordinates.
        l.buttons = {{11, b, press, {800, 350, 100, 100}}};
        return l;
    }
    void Send(T type, Key k) { input.Push(testing_support::KeyEvent(type, k)); }
    void Send(T type, GamepadButton b) { input.Push(testing_support::PadButtonEvent(type, b)); }
    void Axis(GamepadAxis a, float v) { input.Push(testing_support::PadAxisEvent(a, v)); }
    void Use(const void* who, const DesktopLayout& l) {
        desktop.Use(who, [l] { return l; });
    }
    // "finger:Phase@x,y" for every touch, in list order.
    std::string Touches() const {
        std::string s;
        for (auto& t : engine::Input::touches()) {
            if (!s.empty()) s += ' ';
            s += std::to_string(t.fingerId) + ":" + engine::TouchPhaseName(t.phase) + "@" +
                 std::to_string(static_cast<int>(t.position.x)) + "," + std::to_string(static_cast<int>(t.position.y));
        }
        return s;
    }
    // The touches of each of `frames` frames.
    std::vector<std::string> Frames(int frames) {
        std::vector<std::string> out;
        for (int i = 0; i < frames; ++i) {
            Step();
            out.push_back(Touches());
        }
        return out;
    }
};

TEST_F(DesktopTouchesTest, EachPressKindTouchesTheButtonItsOwnWay) {
    struct Case {
        const char* name;
        engine::Bindings bindings;
        TouchPress press;
        std::vector<std::string> frames;  // from the frame after the key went down
    };
    const Case cases[] = {
        // Held for as long as the key is (the key goes up after the third frame).
        {"hold", {Binding::Of(Key::F)}, TouchPress::Hold,
         {"", "11:Began@850,100", "11:Stationary@850,100", "11:Stationary@850,100", "11:Ended@850,100", ""}},
        // Down inside, lifted far off the screen.
        {"toggle", {{}, {}, Binding::Of(GamepadButton::B)}, TouchPress::Toggle,
         {"", "11:Began@850,100", "11:Ended@-1000,-1000", "", "", ""}},
        {"tap", {{}, Binding::Of(Key::G)}, TouchPress::Tap,
         {"", "11:Began@850,100", "11:Ended@850,100", "", "", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Use(&owner, Layout(c.bindings, c.press));
        const bool pad = c.bindings.pad.kind == Binding::Kind::PadButton;
        if (pad) Send(T::PadDown, c.bindings.pad.button);
        else Send(T::KeyDown, c.bindings.first.kind == Binding::Kind::Key ? c.bindings.first.key : c.bindings.second.key);
        std::vector<std::string> seen = Frames(3);
        if (pad) Send(T::PadUp, c.bindings.pad.button);
        else Send(T::KeyUp, c.bindings.first.kind == Binding::Kind::Key ? c.bindings.first.key : c.bindings.second.key);
        for (auto& f : Frames(3)) seen.push_back(f);
        EXPECT_EQ(seen, c.frames);
        desktop.Release(&owner);
    }
}

// The wheel bound one way presses for clicks that way only; either way, for both.
TEST_F(DesktopTouchesTest, TheWheelPressesOnlyForItsWay) {
    struct Case {
        Binding wheel;
        int clicks;
        bool pressed;
    } cases[] = {{Binding::Wheel(1), 1, true}, {Binding::Wheel(1), -2, false}, {Binding::Wheel(-1), -1, true},
                 {Binding::Wheel(), 3, true}, {Binding::Wheel(), -1, true}, {Binding::Wheel(-1), 0, false}};
    for (const Case& c : cases) {
        // The wheel's clicks are input events (a script's "wheel N", the platform's).
        if (c.clicks != 0) {
            InputEvent e;
            e.type = T::Wheel;
            e.finger = c.clicks;
            input.Push(e);
        }
        Step();
        EXPECT_EQ(desktop.wheel(), c.clicks);
        EXPECT_EQ(desktop.Pressed({{}, c.wheel}), c.pressed) << c.wheel.Text() << " " << c.clicks;
        Step();
        EXPECT_FALSE(desktop.Pressed({{}, c.wheel})) << "one click, one press";
    }
}

// Look bindings, held, drag the mouse's look finger as the right stick fully over would, the
// pointer captured or not; its fingers are not touches of the screen.
TEST_F(DesktopTouchesTest, HeldLookBindingsDragTheLookFinger) {
    for (bool captured : {true, false}) {
        DesktopLayout l = Layout({}, TouchPress::Tap);
        l.lookLeft = {Binding::Of(Key::J)};
        l.lookUp = {{}, {}, Binding::Of(GamepadButton::DPadUp)};
        l.padLookSpeed = 0.6f;
        Use(&owner, l);
        desktop.SetPointerCaptured(captured);
        Step();
        Send(T::KeyDown, Key::J);
        Send(T::PadDown, GamepadButton::DPadUp);
        Step(8);
        const engine::Touch* look = nullptr;
        for (auto& t : engine::Input::touches())
            if (t.fingerId == l.mouseLookFinger) look = &t;
        ASSERT_TRUE(look) << Touches();
        // Left and up from where it went down (right of the screen), at the right stick's pace.
        EXPECT_LT(look->position.x, 1500.0f);
        EXPECT_GT(look->position.y, 250.0f);
        EXPECT_TRUE(engine::Input::IsMadeTouch(look->fingerId));
        EXPECT_EQ(engine::Input::lastDevice(), engine::InputDevice::Gamepad) << "the look finger is no touch";
        Send(T::KeyUp, Key::J);
        Send(T::PadUp, GamepadButton::DPadUp);
        Step(12);
        for (auto& t : engine::Input::touches()) EXPECT_NE(t.fingerId, l.mouseLookFinger) << "lifted at rest";
        desktop.Release(&owner);
        Step();
    }
}

TEST_F(DesktopTouchesTest, ATriggerPressesPastHalfWayAndLetsGoBelowThreeTenths) {
    Use(&owner, Layout({{}, {}, Binding::Trigger(GamepadAxis::RightTrigger)}, TouchPress::Hold));
    struct Row {
        float value;
        bool down;  // the button's finger is down two frames later
    } rows[] = {{0.4f, false}, {0.6f, true}, {0.4f, true}, {0.3f, false}, {0.5f, true}};
    for (const Row& r : rows) {
        Axis(GamepadAxis::RightTrigger, r.value);
        Step(3);
        EXPECT_EQ(!Touches().empty(), r.down) << r.value;
    }
}

TEST_F(DesktopTouchesTest, TheStickSecondBindingsHoldAFingerOfTheirOwn) {
    Use(&owner, Layout({}, TouchPress::Tap));
    Send(T::KeyDown, Key::W);
    Send(T::KeyDown, Key::UpArrow);
    EXPECT_EQ(Frames(2), (std::vector<std::string>{"10:Began@200,150 17:Began@200,150",
                                                   "10:Moved@200,200 17:Moved@200,200"}));
}

TEST_F(DesktopTouchesTest, ALeftOwnerLeavesItsSuccessorsControls) {
    int successor = 0;
    Use(&owner, Layout({}, TouchPress::Tap));
    desktop.SetPointerCaptured(true);
    Use(&successor, Layout({}, TouchPress::Tap));
    desktop.Release(&owner);
    EXPECT_TRUE(desktop.pointerCaptured());
    EXPECT_FALSE(input.mouseAsTouch());
    Send(T::KeyDown, Key::W);
    Step();
    EXPECT_EQ(Touches(), "10:Began@200,150");
    desktop.Release(&successor);
    EXPECT_FALSE(desktop.pointerCaptured());
    EXPECT_TRUE(input.mouseAsTouch());
}

TEST_F(DesktopTouchesTest, ItsBindingFreesAndCapturesThePointer) {
    DesktopLayout l = Layout({}, TouchPress::Tap);
    l.capture = {Binding::Of(Key::Escape)};
    Use(&owner, l);
    desktop.SetPointerCaptured(true);
    for (bool captured : {false, true}) {
        Send(T::KeyDown, Key::Escape);
        Step();
        Send(T::KeyUp, Key::Escape);
        Step();
        EXPECT_EQ(desktop.pointerCaptured(), captured);
        EXPECT_EQ(input.mouseAsTouch(), !captured);
    }
}

}  // namespace
