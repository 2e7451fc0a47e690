#pragma once
// Touches and keys, read by the game through engine::Input. Each frame's input step turns the
// events that arrived (from the platform, an input script or a replay) into the touch list
// and key states that the rest of the frame sees.
//
// Touch positions are screen pixels with the origin at the bottom left. A touch has the phase
// Began in the frame its finger went down, Moved or Stationary while it stays, and Ended or
// Canceled in the frame it lifts; a finger never begins and ends in the same frame (a release
// that arrives in the frame of its press is delivered in the next one), so a tap is seen as a
// press and, a frame later, a release. On a desktop the left mouse button acts as finger 0
// unless the game turns that off (Input::SetMouseAsTouch(false)). Read from FixedUpdate, the
// touches are those the physics steps see, so that no physics step misses a press.

#include "engine/input/key.h"
#include "engine/math/math.h"

#include <vector>

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vec2 position{0};       // pixels, origin at the bottom left
    Vec2 deltaPosition{0};  // moved since the previous frame
    TouchPhase phase = TouchPhase::Began;
};

const char* TouchPhaseName(TouchPhase p);

// What the player pressed or moved last: a finger on the screen, the keyboard, the mouse or a
// gamepad. Fingers that the engine makes from keys and buttons (engine::DesktopTouches) are
// not touches of the screen, and neither is the mouse's left button acting as a finger.
enum class InputDevice { Touch, Keyboard, Mouse, Gamepad };
const char* InputDeviceName(InputDevice d);

// A finger's event from a touch source: down, moved to, or lifted at `position` (pixels,
// origin at the bottom left).
struct TouchEvent {
    enum class Type { Down, Move, Up };
    Type type = Type::Down;
    int finger = 0;
    Vec2 position{0};
};

// Touches made inside the program (an automated player): the input step asks the source
// once per frame, after the frame's own events, and takes what it gives as it takes a
// script's events: they reach the touch list in this frame and the --record file holds them,
// so a replay without the source plays the same run. During a replay the source is not asked.
class TouchSource {
public:
    virtual ~TouchSource() = default;
    // Appends this frame's events to `out`.
    virtual void Touches(std::vector<TouchEvent>& out) = 0;
};

// The game's view of the current world's input.
struct Input {
    static int touchCount();
    // The i-th touch of this frame; out of range gives a Canceled touch with finger id -1.
    static Touch GetTouch(int i);
    static const std::vector<Touch>& touches();
    static bool GetKey(Key k);
    static bool GetKeyDown(Key k);
    static bool GetKeyUp(Key k);
    static Vec2 mousePosition();
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static float GetAxis(GamepadAxis a);
    static bool GetButton(GamepadButton b);
    static bool GetButtonDown(GamepadButton b);
    static bool GetButtonUp(GamepadButton b);
    // The device of the latest press or movement of this world (Touch until anything else is
    // used). Scripts and recordings hold the events, so a replay sees the same devices.
    static InputDevice lastDevice();
    // True when the touch of `fingerId` is the mouse's left button acting as a finger.
    static bool IsMouseTouch(int fingerId);
    // True when the touch of `fingerId` is made from keys, buttons or the mouse's motion by
    // the desktop controls (engine/input/desktop_touches.h) rather than a touch of the screen.
    static bool IsMadeTouch(int fingerId);
    static bool mouseAsTouch();
    static void SetMouseAsTouch(bool on);
    // The current world's touch source; nullptr removes it. The caller keeps it alive.
    static void SetTouchSource(TouchSource* source);
};

}  // namespace engine
