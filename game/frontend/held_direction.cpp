/*
 * Turns polled keys, d-pad and stick into single menu steps. Step folds them into one direction
 * code and compares it with the one kept from the last call. Call it once per frame, since each
 * call on a held direction adds that frame's time to heldFor_.
 */
#include "game/frontend/held_direction.h"

#include "engine/core/time.h"
#include "engine/input/input.h"

#include <cmath>

namespace {
// A held direction repeats after this long, then at this pace: the menu's 0.2 s.
constexpr float kRepeatAfter = 0.35f, kRepeatEvery = 0.2f;
}  // namespace

int HeldDirection::Step() {
    using engine::GamepadAxis;
    using engine::GamepadButton;
    using engine::Input;
    using engine::Key;
    const float x = Input::GetAxis(GamepadAxis::LeftX), y = Input::GetAxis(GamepadAxis::LeftY);
    const bool up = Input::GetKey(Key::UpArrow) || Input::GetKey(Key::W) || Input::GetButton(GamepadButton::DPadUp) || y < -0.5f;
    const bool down =
        Input::GetKey(Key::DownArrow) || Input::GetKey(Key::S) || Input::GetButton(GamepadButton::DPadDown) || y > 0.5f;
    const bool left =
        Input::GetKey(Key::LeftArrow) || Input::GetKey(Key::A) || Input::GetButton(GamepadButton::DPadLeft) || x < -0.5f;
    const bool right =
        Input::GetKey(Key::RightArrow) || Input::GetKey(Key::D) || Input::GetButton(GamepadButton::DPadRight) || x > 0.5f;
    // Opposites cancel and vertical wins: up with left gives -2, up with down and left gives -1.
    const int direction = up != down ? (up ? -2 : 2) : left != right ? (left ? -1 : 1) : 0;
    bool act = false;
    if (direction != direction_) {
        direction_ = direction;
        heldFor_ = 0;
        act = direction != 0;
    } else if (direction != 0) {
        // Going from 0.34 to 0.36 s lifts the floor from -1 to 0 and steps; a frame spanning
        // several repeats still steps once.
        const float before = heldFor_;
        heldFor_ += engine::Time::unscaledDeltaTime();
        // After the first pause, one step each time the hold passes another repeat.
        act = heldFor_ >= kRepeatAfter &&
              std::floor((heldFor_ - kRepeatAfter) / kRepeatEvery) != std::floor((before - kRepeatAfter) / kRepeatEvery);
    }
    return act ? direction : 0;
}
