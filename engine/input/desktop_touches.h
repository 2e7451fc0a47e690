#pragma once
// Keyboard, mouse and gamepad for a game whose controls are touches. Each binding becomes the
// touch a thumb would make on the same screen, so the game's touch rules and GUI clicks stay
// the only rules: keys (or the left stick) hold a finger on the virtual stick, the mouse
// (pointer captured) or the right stick drags a finger across the look half, and bound keys and
// buttons press the screen rectangles the game names. Made with world.Service<DesktopTouches>();
// the game hands it what makes its layout and calls Release when its controls go away.
//
// The fingers it makes are input events like any other, so recordings hold them and a replay
// plays them back without this service acting again (live() is false then). The virtual
// sticks follow from the keys and axes, which recordings hold, and so does the capture.

#include "engine/core/world.h"
#include "engine/gui/rect.h"
#include "engine/input/binding.h"

#include <functional>
#include <vector>

namespace engine {

class InputSystem;

// How a bound button touches its rectangle.
enum class TouchPress {
    // Down while the binding is held, lifted inside (a fire button).
    Hold,
    // Down inside, lifted off the screen: for a button whose touch rule acts as the finger goes
    // down, so that no click follows and the lift does not count as a touch of the look half.
    Toggle,
    // Down and up inside: a click. The release reaches the frame after the press.
    Tap,
};

struct TouchButton {
    int finger = 20;
    Bindings bindings;
    TouchPress press = TouchPress::Tap;
    Rect rect;  // GUI pixels, top-left origin
    friend bool operator==(const TouchButton&, const TouchButton&) = default;
};

struct DesktopLayout {
    // The virtual stick, in touch coordinates (bottom-left origin): full deflection puts the
    // finger `stickReach` from `stickCentre`. The first bindings of the four directions move
    // `stickFinger` (with the gamepad's axes), the second ones `secondStickFinger`. Directions
    // take keys.
    int stickFinger = 10, secondStickFinger = 17;
    Vec2 stickCentre{0};
    float stickReach = 50;
    Bindings up, down, left, right;
    GamepadAxis stickX = GamepadAxis::LeftX, stickY = GamepadAxis::LeftY;
    // Both gamepad sticks' axes count as 0 nearer the middle than this.
    float padDeadZone = 0.2f;

    // Looking: a drag across the screen from `lookFrom` × width to its right edge. The look
    // fingers live right of the screen, so that a look finger's lift never counts as a touch of
    // that half, and go down again when another touch there takes the look.
    int mouseLookFinger = 15, padLookFinger = 16;
    float lookFrom = 0.5f;
    float mouseSpeed = 1;        // touch pixels per pixel of mouse motion
    float padLookSpeed = 0.6f;   // screen widths a second with the stick fully over
    GamepadAxis lookX = GamepadAxis::RightX, lookY = GamepadAxis::RightY;

    // Looking with keys or buttons: while held they move the mouse's look finger as the right
    // stick fully over would (`padLookSpeed`). Up the screen is up.
    Bindings lookUp, lookDown, lookLeft, lookRight;

    // Frees the captured pointer, and captures it again.
    Bindings capture;
    std::vector<TouchButton> buttons;
    // Fingers the game presses itself with Tap(): like every finger above they are not
    // touches of the screen (Input::lastDevice stays as it was).
    std::vector<int> tapFingers;

    friend bool operator==(const DesktopLayout&, const DesktopLayout&) = default;
};

class DesktopTouches : public Subsystem {
public:
    explicit DesktopTouches(World& world);
    ~DesktopTouches() override;

    // The controls of `owner` (any address that names who configured them): `layout` is asked
    // at every input step, so a rebinding or a new screen size acts from the next frame. A
    // later owner takes over; the previous one's Release then does nothing.
    void Use(const void* owner, std::function<DesktopLayout()> layout);
    void Release(const void* owner);
    const DesktopLayout& layout() const { return layout_; }

    // With the pointer captured the mouse looks and its left button is bound; without, the
    // mouse is a finger like any other. In a window this also hides and frees the pointer.
    void SetPointerCaptured(bool on);
    bool pointerCaptured() const { return captured_; }

    // ---- for the game's own sequences (a menu opened before its row is chosen) ----
    // False in a replay: the recording already holds the fingers.
    bool live() const;
    // The binding went down in this frame, or is held.
    bool Pressed(const Bindings& b) const;
    bool Held(const Bindings& b) const;
    // A click on `rect` (GUI pixels) with `finger`.
    void Tap(int finger, const Rect& rect);

    // Mouse motion (window pixels, y up) since the last frame, the platform's or a test's, and
    // wheel clicks besides the input events' (a test's).
    void AddMouseMotion(Vec2 delta) { pendingMotion_ += delta; }
    void AddWheel(int clicks) { pendingWheel_ += clicks; }
    // The wheel's clicks in this frame, up (away from the player) positive.
    int wheel() const { return wheel_; }

    void Input(World& world) override;

private:
    enum class FingerEvent { Down, Move, Up };
    bool Active(const Binding& b, bool justPressed) const;
    void UpdateTriggers();
    void PlaceSticks();
    void PressButtons();
    void MouseLook(int W, int H, Vec2 keys);
    void MarkFingers();
    void Push(FingerEvent type, int finger, Vec2 at);
    Vec2 TouchPoint(const Rect& r) const;

    World& world_;
    InputSystem& input_;
    std::function<DesktopLayout()> makeLayout_;
    DesktopLayout layout_;
    const void* owner_ = nullptr;
    bool placed_ = false;
    DesktopLayout placedLayout_;
    int placedW_ = 0, placedH_ = 0;
    bool captured_ = false;
    Vec2 pendingMotion_{0};
    int pendingWheel_ = 0, wheel_ = 0;
    // Trigger hysteresis, per gamepad axis: held, and went down this frame.
    bool triggerHeld_[static_cast<int>(GamepadAxis::Count)] = {};
    bool triggerDown_[static_cast<int>(GamepadAxis::Count)] = {};
    std::vector<int> held_;  // the Hold buttons' fingers that are down
    // The mouse's look finger: put down again when another touch takes the look or it has
    // strayed.
    bool lookDown_ = false;
    int lookSettle_ = 0;  // frames to wait after it went down before it moves
    int lookIdle_ = 0;
    Vec2 lookAt_{0}, lookAnchor_{0};
    Vec2 lookOwed_{0};  // motion gathered while it was being put down
};

}  // namespace engine
