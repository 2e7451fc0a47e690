// The input step: touch phases and their order, taps spread over two frames, the mouse as
// finger 0, and keys.

#include "engine/input/internal/input_system.h"
#include "tests/support/input_events.h"
#include "tests/support/world_fixture.h"

#include <functional>
#include <string>
#include <vector>

namespace {

using engine::InputEvent;
using engine::Key;
using engine::TouchPhase;
using T = InputEvent::Type;

// Feeds raw events to a test world's InputSystem and checks what Input reports after the world
// steps. Events are queued first and take effect in the next Step, so a test pushes, steps, then
// reads. Further fixtures build on this one: one adds probe components that record the touches
// seen by physics steps, which run at a different rate from frames, and another checks fingers
// made from keys, sticks and pad buttons. The probes' shared list, gFixedSeen, lives outside the
// fixtures and has to be cleared between tests.
class InputStateTest : public testing_support::WorldTest {
protected:
    engine::InputSystem& input = world.Service<engine::InputSystem>();

    // For mouse events finger is the button number, 0 being the left one. Cancel needs no
    // position, so x and y may be left out.
    void Push(T type, int finger, float x = 0, float y = 0) {
        InputEvent e;
        e.type = type;
        e.finger = finger;
        e.position = {x, y};
        input.Push(e);
    }
    void PushKey(T type, Key k) { input.Push(testing_support::KeyEvent(type, k)); }
    // "finger:Phase" for every touch, in list order.
    std::string Touches() const {
        std::string s;
        for (auto& t : engine::Input::touches()) {
            if (!s.empty()) s += ' ';
            s += std::to_string(t.fingerId) + ":" + engine::TouchPhaseName(t.phase);
        }
        return s;
    }
};

TEST_F(InputStateTest, PhasesFollowAFingerFromPressToRelease) {
    struct Row {
        std::vector<std::pair<T, float>> events;  // finger 0, x given, y 0
        std::string touches;
    };
    // Each row is one frame: its events are pushed together, then one Step runs. An ended touch
    // stays listed for the frame it lifted in and is gone in the next, hence the empty last row.
    const std::vector<Row> frames = {
        {{{T::Down, 10}}, "0:Began"},
        {{}, "0:Stationary"},
        {{{T::Move, 30}}, "0:Moved"},
        {{{T::Move, 30}}, "0:Stationary"},  // a move to where it is changes nothing
        {{{T::Up, 40}}, "0:Ended"},
        {{}, ""},
    };
    for (size_t i = 0; i < frames.size(); ++i) {
        for (auto& [type, x] : frames[i].events) Push(type, 0, x);
        Step();
        EXPECT_EQ(Touches(), frames[i].touches) << "frame " << i;
    }
}

TEST_F(InputStateTest, DeltaIsTheMovementSinceThePreviousFrame) {
    Push(T::Down, 0, 10, 10);
    Step();
    Push(T::Move, 0, 15, 12);
    Push(T::Move, 0, 20, 16);
    Step();
    auto t = engine::Input::GetTouch(0);
    EXPECT_EQ(t.position, engine::Vec2(20, 16));
    // The delta covers the whole frame, (10, 10) to (20, 16), not just the last of the two moves,
    // which would give (5, 4).
    EXPECT_EQ(t.deltaPosition, engine::Vec2(10, 6));
    Step();
    // Without a new move the delta falls back to zero; a stale one would keep a drag going under a
    // resting finger.
    EXPECT_EQ(engine::Input::GetTouch(0).deltaPosition, engine::Vec2(0, 0));
}

// The release is held back a frame when the press arrived in the same one. Code that looks at
// touches once a frame would otherwise miss the tap or see a release without its press.
TEST_F(InputStateTest, ATapWithinOneFrameIsSeenAsPressThenReleaseNextFrame) {
    Push(T::Down, 0, 5, 5);
    Push(T::Up, 0, 5, 5);
    Step();
    EXPECT_EQ(Touches(), "0:Began");
    Step();
    EXPECT_EQ(Touches(), "0:Ended");
    Step();
    EXPECT_EQ(Touches(), "");
}

TEST_F(InputStateTest, TouchesKeepTheOrderTheirFingersWentDown) {
    Push(T::Down, 3, 1, 1);
    Push(T::Down, 1, 2, 2);
    Step();
    Push(T::Down, 0, 3, 3);
    Push(T::Cancel, 3);
    Step();
    // The list is ordered by press, not by finger number: 3 went down before 1, and 0 came last.
    // The cancelled finger keeps its place for this frame, and the others close up in the next.
    EXPECT_EQ(Touches(), "3:Canceled 1:Stationary 0:Began");
    Step();
    EXPECT_EQ(Touches(), "1:Stationary 0:Stationary");
    // GetTouch takes a place in the list, not a finger number. Past the end it returns a touch
    // whose fingerId is -1.
    EXPECT_EQ(engine::Input::GetTouch(5).fingerId, -1);
}

TEST_F(InputStateTest, TheLeftMouseButtonActsAsFingerZeroUnlessTurnedOff) {
    Push(T::MouseDown, 0, 100, 50);
    Step();
    EXPECT_EQ(Touches(), "0:Began");
    Push(T::MouseMove, 0, 120, 50);
    Step();
    EXPECT_EQ(Touches(), "0:Moved");
    Push(T::MouseUp, 0, 120, 50);
    Step();
    EXPECT_EQ(Touches(), "0:Ended");
    EXPECT_TRUE(engine::Input::GetMouseButtonUp(0));

    // Turning this off takes the mouse out of the touch list alone: button queries still answer,
    // and pointers() still carries the press, now under finger -1 instead of 0.
    engine::Input::SetMouseAsTouch(false);
    Push(T::MouseDown, 0, 10, 10);
    Step();
    EXPECT_EQ(Touches(), "");
    EXPECT_TRUE(engine::Input::GetMouseButtonDown(0));
    ASSERT_EQ(input.pointers().size(), 1u);  // the GUI still sees the button
    EXPECT_EQ(input.pointers()[0].fingerId, -1);
    EXPECT_EQ(input.pointers()[0].phase, TouchPhase::Began);
}

TEST_F(InputStateTest, KeysGoDownAreHeldAndGoUp) {
    PushKey(T::KeyDown, Key::Space);
    Step();
    EXPECT_TRUE(engine::Input::GetKeyDown(Key::Space));
    EXPECT_TRUE(engine::Input::GetKey(Key::Space));
    Step();
    EXPECT_FALSE(engine::Input::GetKeyDown(Key::Space));
    EXPECT_TRUE(engine::Input::GetKey(Key::Space));
    PushKey(T::KeyUp, Key::Space);
    Step();
    EXPECT_TRUE(engine::Input::GetKeyUp(Key::Space));
    EXPECT_FALSE(engine::Input::GetKey(Key::Space));

    // Down and up in one frame: down this frame, up the next.
    PushKey(T::KeyDown, Key::H);
    PushKey(T::KeyUp, Key::H);
    Step();
    EXPECT_TRUE(engine::Input::GetKeyDown(Key::H));
    // As with a tap, the key's release waits a frame, so down and up are never reported together
    // here.
    EXPECT_FALSE(engine::Input::GetKeyUp(Key::H));
    Step();
    EXPECT_TRUE(engine::Input::GetKeyUp(Key::H));
}

TEST_F(InputStateTest, ScheduledEventsArriveAtTheirFrameAndAreRecorded) {
    std::vector<InputEvent> seen;
    input.SetRecorder([&](const InputEvent& e) { seen.push_back(e); });
    InputEvent e;
    e.type = T::Down;
    e.frame = 3;
    input.Schedule({e});
    // Frames count from 1, so two steps end just before the event's frame 3.
    Step(2);
    EXPECT_EQ(engine::Input::touchCount(), 0);
    Step();
    EXPECT_EQ(Touches(), "0:Began");
    // A scheduled event passes through the recorder like a pushed one, once, and carries the frame
    // it was due.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].frame, 3);
}

// No InputSystem is requested from this world, so Input's static calls have to answer with empty
// values: no touches, no key held, and a Canceled touch.
TEST(InputWithoutSystem, ReadsAsNoInput) {
    engine::World w;
    EXPECT_EQ(engine::Input::touchCount(), 0);
    EXPECT_FALSE(engine::Input::GetKey(Key::Space));
    EXPECT_EQ(engine::Input::GetTouch(0).phase, TouchPhase::Canceled);
}

}  // namespace

namespace {

// One entry per physics step, such as "2: 0Began" for finger 0 beginning in frame 2. It outlives a
// single test, so entries would leak into the next one if SetUp did not clear it.
std::vector<std::string> gFixedSeen;

// Writes down the touches each physics step sees.
class InputFixedProbe : public engine::Component {
    COMPONENT(InputFixedProbe)
public:
    // A step that sees no touches still writes its frame number, as in "4:", so the tests can tell
    // a step without input from a step that did not run.
    void FixedUpdate() override {
        std::string s = std::to_string(engine::Time::frameCount()) + ":";
        for (auto& t : engine::Input::touches())
            s += std::string(" ") + std::to_string(t.fingerId) + engine::TouchPhaseName(t.phase);
        gFixedSeen.push_back(s);
    }
};

// Writes down where each physics step sees finger 0.
class InputFixedPositionProbe : public engine::Component {
    COMPONENT(InputFixedPositionProbe)
public:
    // Belongs to the component, unlike gFixedSeen, so a new probe starts empty.
    std::vector<std::pair<TouchPhase, float>> seen;
    void FixedUpdate() override {
        for (auto& t : engine::Input::touches())
            if (t.fingerId == 0) seen.emplace_back(t.phase, t.position.x);
    }
};

}  // namespace

REFLECT(InputFixedProbe)
REFLECT(InputFixedPositionProbe)

namespace {

class InputFixedStepTest : public InputStateTest {
protected:
    void SetUp() override {
        gFixedSeen.clear();
        world.CreateObject("Probe")->AddComponent<InputFixedProbe>();
    }
};

TEST_F(InputFixedStepTest, EveryPressAndReleaseReachesExactlyOnePhysicsStep) {
    // At 60 frames a second and 50 steps a second, frame 1 runs no step at all.
    Push(T::Down, 0, 10, 10);
    Push(T::Up, 0, 10, 10);
    // Steps fall every 0.02 s and frames every 1/60 s. Frame 1 ends at 0.0167 with no step due;
    // frames 2, 3 and 4 end at 0.033, 0.05 and 0.067 and run the steps at 0.02, 0.04 and 0.06. The
    // press of frame 1 therefore has to wait for frame 2, and the release moves on to frame 3.
    Step(4);
    EXPECT_EQ(gFixedSeen, (std::vector<std::string>{"2: 0Began", "3: 0Ended", "4:"}));
}

TEST_F(InputFixedStepTest, SeveralStepsInOneFrameSeeTheBeginningOnce) {
    Step();  // start the probe
    gFixedSeen.clear();
    Push(T::Down, 0, 10, 10);
    Step(1, 0.05f);  // time 1/60 + 0.05: steps at 0.02, 0.04 and 0.06
    Push(T::Move, 0, 30, 10);
    Step(1, 0.05f);  // steps at 0.08 and 0.1
    // Began and Moved go to the first step of their frame, and the later steps read Stationary.
    // Repeating them would let physics code act three times on one press.
    EXPECT_EQ(gFixedSeen, (std::vector<std::string>{"2: 0Began", "2: 0Stationary", "2: 0Stationary", "3: 0Moved",
                                                    "3: 0Stationary"}));
}

TEST_F(InputFixedStepTest, AFingerThatMovesBeforeAnyStepSawItBeginBeginsWhereItWentDown) {
    auto* probe = world.CreateObject("Where")->AddComponent<InputFixedPositionProbe>();
    Push(T::Down, 0, 10, 10);
    Step();  // frame 1 runs no step
    Push(T::Move, 0, 90, 10);
    Step(2);
    ASSERT_EQ(probe->seen.size(), 2u);
    // By the first step, in frame 2, the finger is already at 90, yet the step gets the press at
    // 10. The move follows in the next step, so a drag measured from its start keeps its full
    // length of 80.
    EXPECT_EQ(probe->seen[0], std::make_pair(TouchPhase::Began, 10.0f));
    EXPECT_EQ(probe->seen[1], std::make_pair(TouchPhase::Moved, 90.0f));
}

// Finger 1 goes down and up while timeScale is 0. A press saved for the next physics step, as in
// the tests above, must be dropped here, or it would fire late once time runs again.
TEST_F(InputFixedStepTest, WhatHappensWhileTimeStandsStillIsNotSeenLater) {
    Step();
    world.time.timeScale = 0;
    Push(T::Down, 1, 10, 10);
    Push(T::Up, 1, 10, 10);
    Step(3);
    world.time.timeScale = 1;
    gFixedSeen.clear();
    Step(3);
    for (auto& s : gFixedSeen) EXPECT_EQ(s.find("1Began"), std::string::npos) << s;
}

}  // namespace

namespace {

using engine::GamepadAxis;
using engine::GamepadButton;

class InputVirtualTouchTest : public InputStateTest {
protected:
    void Axis(GamepadAxis a, float v) { input.Push(testing_support::PadAxisEvent(a, v)); }
    void Button(T type, GamepadButton b) { input.Push(testing_support::PadButtonEvent(type, b)); }
    // Looks a finger up by its number, since its place in the list can change. The fallback for an
    // absent finger has id -1 and phase Canceled, so Canceled in the tables below means that no
    // such finger exists.
    engine::Touch Finger(int id) const {
        for (auto& t : input.touches())
            if (t.fingerId == id) return t;
        return {-1, {0, 0}, {0, 0}, TouchPhase::Canceled};
    }
};

TEST_F(InputVirtualTouchTest, KeysAndAStickMoveAFingerLikeAThumbOnTheStick) {
    engine::VirtualStick stick;
    stick.finger = 10;
    stick.centre = {200, 150};
    stick.reach = 50;
    stick.up = Key::W, stick.down = Key::S, stick.left = Key::A, stick.right = Key::D;
    stick.axisX = GamepadAxis::LeftX, stick.axisY = GamepadAxis::LeftY;
    input.AddVirtualStick(stick);

    struct Row {
        std::function<void()> events;
        TouchPhase phase;
        engine::Vec2 position;
    };
    // The finger goes down on the centre and moves a frame later, so what lies under it sees a
    // press before a drag. Its place is centre plus reach times tilt: LeftX -0.5 gives 200 - 25 =
    // 175. LeftY -1 gives 150 + 50 = 200, because pushing the stick up reads negative while touch
    // y grows upwards. Two keys give both axes their full reach, (250, 200), and lifting happens
    // at the last place, not back at the centre.
    const std::vector<Row> frames = {
        {[&] { PushKey(T::KeyDown, Key::D); }, TouchPhase::Began, {200, 150}},  // down where the stick is
        {[] {}, TouchPhase::Moved, {250, 150}},
        {[&] { PushKey(T::KeyDown, Key::W); }, TouchPhase::Moved, {250, 200}},  // a corner
        {[&] { PushKey(T::KeyUp, Key::D); PushKey(T::KeyUp, Key::W); }, TouchPhase::Ended, {250, 200}},
        {[&] { Axis(GamepadAxis::LeftX, -0.1f); }, TouchPhase::Canceled, {0, 0}},  // inside the dead zone: no finger
        {[&] { Axis(GamepadAxis::LeftX, -0.5f); Axis(GamepadAxis::LeftY, -1); }, TouchPhase::Began, {200, 150}},
        {[] {}, TouchPhase::Moved, {175, 200}},  // pushed up the screen
        {[&] { Axis(GamepadAxis::LeftX, 0); Axis(GamepadAxis::LeftY, 0.05f); }, TouchPhase::Ended, {175, 200}},
    };
    for (size_t i = 0; i < frames.size(); ++i) {
        frames[i].events();
        Step();
        auto t = Finger(10);
        EXPECT_EQ(t.phase, frames[i].phase) << "frame " << i;
        if (t.fingerId == 10) {
            EXPECT_EQ(t.position, frames[i].position) << "frame " << i;
        }
    }
}

// With drag set, reach is a speed rather than a distance, and the finger travels for as long as
// the stick is tilted. At the edge it lifts and goes down again at the centre; the jump back then
// falls between two touches instead of reading as a drag the other way.
TEST_F(InputVirtualTouchTest, ADraggingFingerStartsOverWhenItReachesTheEdge) {
    engine::VirtualStick look;
    look.finger = 11;
    look.centre = {960, 360};
    look.reach = 600;  // pixels a second at full tilt: 10 a frame
    look.axisX = GamepadAxis::RightX;
    look.drag = true;
    look.areaMin = {940, 0};
    look.areaMax = {985, 720};
    input.AddVirtualStick(look);
    Axis(GamepadAxis::RightX, 1);
    Step();
    EXPECT_EQ(Finger(11).phase, TouchPhase::Began);
    Step(2);
    // The first frame only puts the finger down at 960; the next two add 600 / 60 = 10 pixels
    // each, which is still inside the edge at 985.
    EXPECT_NEAR(Finger(11).position.x, 980, 1e-3);
    Step();  // 990 would leave the area
    EXPECT_EQ(Finger(11).phase, TouchPhase::Ended);
    Step();
    EXPECT_EQ(Finger(11).phase, TouchPhase::Began);
    EXPECT_EQ(Finger(11).position, engine::Vec2(960, 360));
}

// The pad button goes down and up within one frame, and both the button and the finger it holds
// spread that over two, just as a real tap does.
TEST_F(InputVirtualTouchTest, AButtonHoldsAFingerOnItsPoint) {
    input.AddVirtualTap({20, {1800, 300}, Key::F, GamepadButton::A});
    Button(T::PadDown, GamepadButton::A);
    Button(T::PadUp, GamepadButton::A);
    Step();
    EXPECT_TRUE(engine::Input::GetButtonDown(GamepadButton::A));
    EXPECT_EQ(Finger(20).phase, TouchPhase::Began);
    EXPECT_EQ(Finger(20).position, engine::Vec2(1800, 300));
    Step();
    EXPECT_TRUE(engine::Input::GetButtonUp(GamepadButton::A));
    EXPECT_EQ(Finger(20).phase, TouchPhase::Ended);
    Step();
    EXPECT_EQ(Finger(20).fingerId, -1);
}

// The device in use follows the events taken in: made fingers and a resting stick leave it
// alone; the mouse acting as a finger is the mouse, and its touch says so until it is gone.
TEST_F(InputStateTest, TheDeviceInUseFollowsTheLatestPressOrMovement) {
    using engine::InputDevice;
    // Touch is the answer before any event has arrived.
    EXPECT_EQ(engine::Input::lastDevice(), InputDevice::Touch);
    // Marks finger 11 as made by the program, so its press below must not count as somebody
    // touching the screen.
    input.SetMadeFingers({11});
    struct Case {
        const char* what;
        std::function<void()> push;
        InputDevice device;
    } cases[] = {
        {"a key", [&] { PushKey(T::KeyDown, Key::A); }, InputDevice::Keyboard},
        {"a made finger", [&] { Push(T::Down, 11, 10, 10); }, InputDevice::Keyboard},
        {"a finger", [&] { Push(T::Down, 3, 10, 10); }, InputDevice::Touch},
        {"a stick at rest", [&] { input.Push(testing_support::PadAxisEvent(engine::GamepadAxis::LeftY, -0.3f)); },
         InputDevice::Touch},
        {"a stick pushed", [&] { input.Push(testing_support::PadAxisEvent(engine::GamepadAxis::LeftY, -0.7f)); },
         InputDevice::Gamepad},
        {"the finger moving", [&] { Push(T::Move, 3, 20, 10); }, InputDevice::Touch},
        {"the mouse moving", [&] { Push(T::MouseMove, 0, 50, 50); }, InputDevice::Mouse},
        {"the finger lifting", [&] { Push(T::Up, 3, 20, 10); }, InputDevice::Mouse},
        {"a pad button", [&] { input.Push(testing_support::PadButtonEvent(T::PadDown, engine::GamepadButton::A)); },
         InputDevice::Gamepad},
        {"the mouse not moving", [&] { Push(T::MouseMove, 0, 50, 50); }, InputDevice::Gamepad},
        {"the left button as a finger", [&] { Push(T::MouseDown, 0, 60, 60); }, InputDevice::Mouse},
    };
    // The rows share one running state, so their order matters: a row that expects no change
    // repeats the device of the row before. A stick at 0.3 is ignored and one at 0.7 counts, a
    // lifting finger does not take over from the mouse, and a mouse event at the unchanged place
    // (50, 50) does not take over from the pad.
    for (const Case& c : cases) {
        c.push();
        Step();
        EXPECT_EQ(engine::Input::lastDevice(), c.device) << c.what << ": " << engine::InputDeviceName(engine::Input::lastDevice());
    }
    ASSERT_EQ(engine::Input::touchCount(), 2) << Touches();  // the made finger, the mouse's
    // Finger 3 has lifted and left the list, and finger 11 is still down, so the mouse's touch is
    // second.
    const int mouse = engine::Input::GetTouch(1).fingerId;
    EXPECT_TRUE(engine::Input::IsMouseTouch(mouse));
    EXPECT_FALSE(engine::Input::IsMouseTouch(11));
    EXPECT_TRUE(engine::Input::IsMadeTouch(11));
    EXPECT_FALSE(engine::Input::IsMadeTouch(mouse));
    Push(T::MouseUp, 0, 60, 60);
    Step();
    EXPECT_EQ(engine::Input::GetTouch(1).phase, TouchPhase::Ended);
    // The answer has to hold through the Ended frame, so that code handling the release can still
    // tell a mouse from a finger.
    EXPECT_TRUE(engine::Input::IsMouseTouch(mouse)) << "in the frame it lifted";
    Step();
    EXPECT_FALSE(engine::Input::IsMouseTouch(mouse));
}

}  // namespace
