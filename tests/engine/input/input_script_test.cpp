// The text format of input scripts and recordings.

#include "engine/input/internal/input_system.h"
#include "engine/input/internal/input_script.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::InputEvent;
using T = InputEvent::Type;

// Checks the line format of input scripts in both directions: ParseInputScript turns text into
// events with frame numbers, and FormatInputEvent writes an event as a line that must parse back
// equal. A failed parse returns false and leaves an error that starts with the file, line and
// field. FitInputScript is a separate step after parsing, which rescales positions from the
// script's declared screen to the running one.
TEST(InputScript, ReadsEveryEventAndShorthand) {
    const char* text =
        "# a comment\n"
        "screen 640 360\n"
        "1 down 0 10 20   # trailing comment\n"
        "2 move 0 11.5 20\n"
        "3 up 0 12 20\n"
        "4 cancel 2\n"
        "5 keydown Space\n"
        "6 keyup Space\n"
        "7 mousedown 1 3 4\n"
        "8 mousemove 5 6\n"
        "9 mouseup 1 5 6\n"
        "10 tap 1 50 60\n"
        "11 press H\n";
    engine::InputScript s;
    std::string error;
    ASSERT_TRUE(engine::ParseInputScript(text, "in.txt", s, error)) << error;
    EXPECT_EQ(s.screenWidth, 640);
    EXPECT_EQ(s.screenHeight, 360);
    std::vector<T> types;
    // Eleven event lines give thirteen events, because tap and press are shorthands that each
    // expand to a down and an up: tap fills indexes 9 and 10, press 11 and 12.
    for (auto& e : s.events) types.push_back(e.type);
    EXPECT_EQ(types, (std::vector<T>{T::Down, T::Move, T::Up, T::Cancel, T::KeyDown, T::KeyUp, T::MouseDown,
                                     T::MouseMove, T::MouseUp, T::Down, T::Up, T::KeyDown, T::KeyUp}));
    EXPECT_EQ(s.events[1].position, engine::Vec2(11.5f, 20));
    EXPECT_EQ(s.events[3].finger, 2);
    EXPECT_EQ(s.events[4].key, engine::Key::Space);
    // For mouse events the finger field holds the button, here the 1 of "mousedown 1 3 4".
    EXPECT_EQ(s.events[6].finger, 1);
    EXPECT_EQ(s.events[10].frame, 10);
}

// The sort by frame must be stable: frame 2 moves to the front, while the two events of frame 5
// stay as written. Swapped, the finger would go up before it went down.
TEST(InputScript, KeepsFileOrderWithinAFrameAndSortsFrames) {
    engine::InputScript s;
    std::string error;
    ASSERT_TRUE(engine::ParseInputScript("5 down 1 0 0\n2 down 0 0 0\n5 up 1 0 0\n", "f", s, error));
    ASSERT_EQ(s.events.size(), 3u);
    EXPECT_EQ(s.events[0].frame, 2);
    EXPECT_EQ(s.events[1].type, T::Down);
    EXPECT_EQ(s.events[2].type, T::Up);
}

TEST(InputScript, RefusesBadLinesNamingFileLineAndField) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"x down 0 1 2", "in.txt:1: frame: expected a frame number"},
        {"\n-3 down 0 1 2", "in.txt:2: frame:"},
        {"1 jump 0 1 2", "in.txt:1: event: unknown event \"jump\""},
        {"1", "in.txt:1: event: missing"},
        {"1 down 0 1", "in.txt:1: down: expected \"FRAME down FINGER X Y\""},
        {"1 down -1 1 2", "in.txt:1: down: finger:"},
        {"1 move 0 1 nan", "in.txt:1: move: position:"},
        {"1 keydown Spacebar", "in.txt:1: keydown: key: unknown key \"Spacebar\""},
        {"1 mousedown 7 1 1", "in.txt:1: mousedown: button:"},
        {"screen 0 10", "in.txt:1: screen:"},
        {"1 cancel 0 4", "in.txt:1: cancel: expected"},
        {"1 dt -0.5", "in.txt:1: dt: seconds:"},
        {"1 padaxis Wheel 0.5", "in.txt:1: padaxis: axis: unknown axis \"Wheel\""},
        {"1 padaxis LeftX 2", "in.txt:1: padaxis: value:"},
        {"1 paddown Z", "in.txt:1: paddown: button: unknown gamepad button \"Z\""},
        {"1 size 1280", "in.txt:1: size: expected \"FRAME size WIDTH HEIGHT\""},
        {"1 size 0 720", "in.txt:1: size: expected the new width and height"},
        {"1 wheel 0", "in.txt:1: wheel: clicks:"},
        {"1 wheel up", "in.txt:1: wheel: clicks:"},
    };
    for (auto& c : cases) {
        engine::InputScript s;
        std::string error;
        EXPECT_FALSE(engine::ParseInputScript(c.text, "in.txt", s, error)) << c.text;
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.text << " gave: " << error;
    }
}

TEST(InputScript, AMissingFileIsAnError) {
    engine::InputScript s;
    std::string error;
    EXPECT_FALSE(engine::LoadInputScript("/nonexistent/input.txt", s, error));
    EXPECT_NE(error.find("/nonexistent/input.txt"), std::string::npos);
}

TEST(InputScript, FormattedEventsReadBackExactly) {
    std::vector<InputEvent> events;
    // Numbers the frames 1, 2, 3 and so on, so the parser's sort keeps the order for the
    // comparison at the end. Fields without a parameter are set on events.back() right after the
    // call.
    auto add = [&](T type, int finger, engine::Vec2 p, engine::Key k = engine::Key::None) {
        InputEvent e;
        e.type = type;
        e.frame = static_cast<int>(events.size()) + 1;
        e.finger = finger;
        e.position = p;
        e.key = k;
        events.push_back(e);
    };
    // Six fixed decimals would write 1e-7 as 0, and six significant digits would write 719.99994
    // as 720; either would fail the exact comparison.
    add(T::Down, 0, {0.1f, 719.99994f});
    add(T::Move, 4, {1.0f / 3.0f, 2.0f / 7.0f});
    add(T::Up, 4, {1e-7f, 1280});
    add(T::Cancel, 2, {0, 0});
    add(T::KeyDown, 0, {0, 0}, engine::Key::Alpha7);
    add(T::KeyUp, 0, {0, 0}, engine::Key::UpArrow);
    add(T::MouseDown, 2, {3.25f, 4});
    add(T::MouseMove, 0, {5.125f, 6});
    add(T::MouseUp, 2, {5.125f, 6});
    add(T::FrameTime, 0, {0, 0});
    events.back().seconds = 0.016666668f;
    add(T::PadAxis, 0, {0, 0});
    events.back().axis = engine::GamepadAxis::RightY;
    events.back().value = -0.30000001f;
    add(T::PadDown, 0, {0, 0});
    events.back().button = engine::GamepadButton::Start;
    add(T::PadUp, 0, {0, 0});
    events.back().button = engine::GamepadButton::DPadLeft;
    add(T::Resize, 0, {1024, 600});
    // The wheel's clicks travel in finger and may be negative, while Resize above puts width and
    // height in position.
    add(T::Wheel, -3, {0, 0});
    std::string text;
    for (auto& e : events) text += engine::FormatInputEvent(e) + "\n";
    engine::InputScript s;
    std::string error;
    ASSERT_TRUE(engine::ParseInputScript(text, "rec", s, error)) << error;
    EXPECT_EQ(s.events, events);
}

TEST(InputScript, PositionsScaleToTheRunningScreen) {
    engine::InputScript s;
    std::string error;
    ASSERT_TRUE(engine::ParseInputScript("screen 640 360\n1 down 0 320 90\n", "f", s, error));
    // Both axes double here (1280 / 640 and 720 / 360), so (320, 90) becomes (640, 180).
    engine::FitInputScript(s, 1280, 720);
    EXPECT_EQ(s.events[0].position, engine::Vec2(640, 180));
}

}  // namespace
