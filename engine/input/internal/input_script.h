#pragma once
// Input events as text, one per line: the format of `--input`, `--record` and `--replay` files
// (docs/input.md). Positions are screen pixels with the origin at the bottom left.

#include "engine/input/key.h"
#include "engine/math/math.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct InputEvent {
    enum class Type { Down, Move, Up, Cancel, KeyDown, KeyUp, MouseDown, MouseMove, MouseUp, FrameTime, PadAxis, PadDown, PadUp, Resize, Wheel };
    Type type = Type::Move;
    int frame = 0;       // the frame (Time::frameCount) whose input step delivers it
    int finger = 0;      // touches: finger id; mouse: button (0 left, 1 right, 2 middle); Wheel: clicks, up positive
    Vec2 position{0};    // Resize: the new width and height in pixels
    Key key = Key::None;
    float seconds = 0;   // FrameTime: the length of the frame
    GamepadAxis axis = GamepadAxis::None;
    GamepadButton button = GamepadButton::None;
    float value = 0;     // PadAxis: from -1 to 1 (sticks: right and down are positive)

    friend bool operator==(const InputEvent&, const InputEvent&) = default;
};

struct InputScript {
    // From a `screen W H` line: the screen the positions were written for (0 when not given).
    int screenWidth = 0;
    int screenHeight = 0;
    std::vector<InputEvent> events;  // in frame order; same-frame events keep their file order
};

// Parses a whole file's text. On an error returns false with "file:line: message" in `error`.
bool ParseInputScript(std::string_view text, std::string_view fileName, InputScript& out,
                      std::string& error);
bool LoadInputScript(const std::string& path, InputScript& out, std::string& error);
// One line in the file format, without the line break; reads back to the same event exactly.
std::string FormatInputEvent(const InputEvent& e);
// Scales positions written for the script's screen to a screen of w × h pixels.
void FitInputScript(InputScript& script, int w, int h);

}  // namespace engine
