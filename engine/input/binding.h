#pragma once
// What a player presses for an action: a key, a mouse button, the mouse wheel, a gamepad
// button or a gamepad trigger. An action has two desktop bindings and one gamepad binding,
// each of which a settings page can replace.

#include "engine/input/key.h"

namespace engine {

struct Binding {
    enum class Kind { None, Key, MouseButton, Wheel, PadButton, PadTrigger };
    Kind kind = Kind::None;
    engine::Key key = engine::Key::None;
    int mouseButton = 0;  // 0 left, 1 right, 2 middle
    GamepadButton button = GamepadButton::None;
    GamepadAxis trigger = GamepadAxis::None;

    static constexpr Binding Of(engine::Key k) { return {Kind::Key, k}; }
    static constexpr Binding Of(GamepadButton b) { return {Kind::PadButton, engine::Key::None, 0, b}; }
    static constexpr Binding Mouse(int b) { return {Kind::MouseButton, engine::Key::None, b}; }
    // Either way, one click a press.
    static constexpr Binding Wheel() { return {Kind::Wheel}; }
    // Pressed past half way, let go below 0.3.
    static constexpr Binding Trigger(GamepadAxis a) {
        return {Kind::PadTrigger, engine::Key::None, 0, GamepadButton::None, a};
    }
    friend bool operator==(const Binding&, const Binding&) = default;
};

struct Bindings {
    Binding first, second;  // keyboard and mouse
    Binding pad;            // gamepad
    friend bool operator==(const Bindings&, const Bindings&) = default;
};

}  // namespace engine
