#pragma once
// Keyboard, mouse and gamepad for a player without a touch screen. Each control becomes the
// touch a thumb would make on the same screen, so the game's touch rules and GUI clicks stay
// the only rules: WASD or the arrows (or the left stick) hold a finger on the virtual stick,
// the mouse (pointer captured) or the right stick drags a finger across the right half to
// look, and buttons and keys tap the HUD's buttons. docs/controls.md lists the bindings.
//
// The fingers it makes are input events like any other, so recordings hold them and a replay
// plays them back without this component acting again. Finger ids 10 to 19 are its own.

#include "engine/core/component.h"
#include "engine/gui/rect.h"
#include "engine/input/internal/input_system.h"

class PlayerController;

class DesktopControls : public engine::Component {
    COMPONENT(DesktopControls)
public:
    // Touch pixels a look finger moves per pixel of mouse motion.
    float mouseSpeed = 1;
    // Screen widths a second the look finger moves with the right stick fully over.
    float padLookSpeed = 0.6f;

    enum Finger {
        kStickFinger = 10,
        kFireFinger = 11,
        kAimFinger = 12,
        kCrouchFinger = 13,
        kMementoFinger = 14,
        kMouseLookFinger = 15,
        kPadLookFinger = 16,
        kArrowsFinger = 17,
        kPickerFinger = 18,
        kWeaponFinger = 19,
    };

    // Mouse motion and wheel of the windowed game, gathered from the platform's events between
    // frames (window pixels, y up).
    static void AddMouseMotion(engine::Vec2 delta) { pendingMotion_ += delta; }
    static void AddWheel(int clicks) { pendingWheel_ += clicks; }

    void Start() override;
    void Update() override;
    void OnDisable() override;

    // With the pointer captured (from the start; Escape frees it and captures it again) the
    // mouse looks and its buttons fire and aim; without, the mouse is a finger like any other.
    // In a window this also hides and frees the pointer.
    void SetPointerCaptured(bool on);
    bool pointerCaptured() const { return captured_; }

private:
    bool Live() const;
    void PlaceVirtualTouches(int W, int H);
    void Press(int finger, engine::Vec2 at);
    void Release(int finger, engine::Vec2 at);
    void PushFinger(engine::InputEvent::Type type, int finger, engine::Vec2 at);
    void Tap(int finger, engine::Vec2 at);
    void Toggle(int finger, engine::Vec2 at);
    void OpenPicker(PlayerController& p, int W, int H);
    void ChooseWeapon(PlayerController& p, int i, int W, int H);
    void CycleWeapon(PlayerController& p, int step, int W, int H);
    void MouseLook(int W, int H);
    engine::Vec2 TouchPoint(const engine::Rect& r, int H) const;

    static inline engine::Vec2 pendingMotion_{0, 0};
    // The player whose virtual sticks are in place: a replaced player's leaving must not
    // take away its successor's.
    static inline const DesktopControls* placer_ = nullptr;
    static inline int pendingWheel_ = 0;

    engine::InputSystem* input_ = nullptr;
    int placedW_ = 0, placedH_ = 0;
    bool captured_ = false;
    bool fireHeld_ = false;
    bool rightTriggerHeld_ = false, leftTriggerHeld_ = false;
    int pendingWeapon_ = -1;   // to choose once the picker has opened
    int pendingFrames_ = 0;
    // The mouse's look finger: down far right of the screen (so that lifting it never stops
    // firing), put down again when another touch takes the look slot or it has strayed.
    bool lookDown_ = false;
    int lookSettle_ = 0;       // frames to wait after it went down before it moves
    int lookIdle_ = 0;
    engine::Vec2 lookAt_{0, 0};
    engine::Vec2 lookAnchor_{0, 0};
    engine::Vec2 lookOwed_{0, 0};  // motion gathered while it was being put down
};
