#pragma once
// The player's keyboard, mouse and gamepad: which binding presses which HUD button, handed to
// the engine's desktop touches (engine/input/desktop_touches.h) every frame, and the weapon
// keys, which open the weapon picker and then tap the chosen weapon's row. docs/controls.md
// lists the bindings. Finger ids 10 to 20 are its own.

#include "engine/core/component.h"
#include "engine/gui/rect.h"
#include "engine/input/binding.h"

namespace engine {
class DesktopTouches;
struct DesktopLayout;
}  // namespace engine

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
        kContinueFinger = 20,  // the conversation's continue button (game/mission)
    };

    // What each action is bound to. Shared by every player object, since the player is
    // replaced during the mission; a settings page rebinds by writing here.
    struct Actions {
        engine::Bindings forward{engine::Binding::Of(engine::Key::W), engine::Binding::Of(engine::Key::UpArrow)};
        engine::Bindings back{engine::Binding::Of(engine::Key::S), engine::Binding::Of(engine::Key::DownArrow)};
        engine::Bindings left{engine::Binding::Of(engine::Key::A), engine::Binding::Of(engine::Key::LeftArrow)};
        engine::Bindings right{engine::Binding::Of(engine::Key::D), engine::Binding::Of(engine::Key::RightArrow)};
        engine::Bindings fire{engine::Binding::Mouse(0), {}, engine::Binding::Trigger(engine::GamepadAxis::RightTrigger)};
        engine::Bindings aim{engine::Binding::Mouse(1), {}, engine::Binding::Trigger(engine::GamepadAxis::LeftTrigger)};
        engine::Bindings crouch{engine::Binding::Of(engine::Key::C), {}, engine::Binding::Of(engine::GamepadButton::B)};
        engine::Bindings memento{engine::Binding::Of(engine::Key::E), {}, engine::Binding::Of(engine::GamepadButton::X)};
        engine::Bindings picker{engine::Binding::Of(engine::Key::Q), engine::Binding::Wheel(),
                                engine::Binding::Of(engine::GamepadButton::Y)};
        // The rifle, the submachine gun, the pistol, the sniper rifle.
        engine::Bindings weapons[4] = {{engine::Binding::Of(engine::Key::Alpha1)},
                                       {engine::Binding::Of(engine::Key::Alpha2)},
                                       {engine::Binding::Of(engine::Key::Alpha3)},
                                       {engine::Binding::Of(engine::Key::Alpha4)}};
        engine::Bindings nextWeapon{{}, {}, engine::Binding::Of(engine::GamepadButton::RightShoulder)};
        engine::Bindings previousWeapon{{}, {}, engine::Binding::Of(engine::GamepadButton::LeftShoulder)};
        // Looking with keys or buttons, besides the mouse and the right stick: none by default.
        engine::Bindings lookUp, lookDown, lookLeft, lookRight;
        // The pause panel, and the conversation's continue button.
        engine::Bindings pause{engine::Binding::Of(engine::Key::P), {}, engine::Binding::Of(engine::GamepadButton::Start)};
        engine::Bindings proceed{engine::Binding::Of(engine::Key::Return), {}, engine::Binding::Of(engine::GamepadButton::A)};
        engine::Bindings freePointer{engine::Binding::Of(engine::Key::Escape)};
        friend bool operator==(const Actions&, const Actions&) = default;
    };
    static Actions bindings;

    void Start() override;
    void Update() override;
    void OnDisable() override;

    // With the pointer captured (from the start; Escape frees it and captures it again) the
    // mouse looks and its buttons fire and aim; without, the mouse is a finger like any other.
    void SetPointerCaptured(bool on);
    bool pointerCaptured() const;

private:
    engine::DesktopLayout Layout(const PlayerController& p, int W, int H) const;
    void OpenPicker(PlayerController& p, int W, int H);
    void ChooseWeapon(PlayerController& p, int i, int W, int H);
    void CycleWeapon(PlayerController& p, int step, int W, int H);

    engine::DesktopTouches* desktop_ = nullptr;
    int pendingWeapon_ = -1;  // to choose once the picker has opened
    int pendingFrames_ = 0;
};
