#pragma once
// What a player presses for an action: a key, a mouse button, the mouse wheel, a gamepad
// button or a gamepad trigger. An action has two desktop bindings and one gamepad binding,
// each of which a settings page can replace. Each binding has a stable text form for stores
// ("key:Q", "mouse:Left", "wheel:Up", "pad:Y", "pad:RightTrigger", "none") and a name to show.

#include "engine/input/key.h"

#include <optional>
#include <string>
#include <string_view>

namespace engine {

struct Binding {
    enum class Kind { None, Key, MouseButton, Wheel, PadButton, PadTrigger };
    Kind kind = Kind::None;
    engine::Key key = engine::Key::None;
    int mouseButton = 0;  // 0 left, 1 right, 2 middle
    GamepadButton button = GamepadButton::None;
    GamepadAxis trigger = GamepadAxis::None;
    int wheel = 0;  // Wheel: 1 a click up (away from the player), -1 down, 0 either

    static constexpr Binding Of(engine::Key k) { return {Kind::Key, k}; }
    static constexpr Binding Of(GamepadButton b) { return {Kind::PadButton, engine::Key::None, 0, b}; }
    static constexpr Binding Mouse(int b) { return {Kind::MouseButton, engine::Key::None, b}; }
    // One click a press: either way (0), up (1) or down (-1).
    static constexpr Binding Wheel(int direction = 0) {
        return {Kind::Wheel, engine::Key::None, 0, GamepadButton::None, GamepadAxis::None, direction};
    }
    // Pressed past half way, let go below 0.3.
    static constexpr Binding Trigger(GamepadAxis a) {
        return {Kind::PadTrigger, engine::Key::None, 0, GamepadButton::None, a};
    }
    friend bool operator==(const Binding&, const Binding&) = default;

    bool none() const { return kind == Kind::None; }
    // A gamepad's button or trigger.
    bool pad() const { return kind == Kind::PadButton || kind == Kind::PadTrigger; }
    // Some input presses both: the same one, or the wheel either way and one of its ways.
    bool Overlaps(const Binding& o) const;

    // "key:Q", "mouse:Left" (Right, Middle), "wheel:Up" (Down, Any), "pad:Y",
    // "pad:LeftTrigger" (RightTrigger), "none".
    std::string Text() const;
    // The binding of a text as Text writes it; nothing for anything else.
    static std::optional<Binding> Parse(std::string_view text);
    // For people: "Q", "1", "Up Arrow", "Left Mouse", "Wheel Up", "Pad Y", "Pad Right Trigger", "".
    std::string Label() const;
};

struct Bindings {
    Binding first, second;  // keyboard and mouse
    Binding pad;            // gamepad
    friend bool operator==(const Bindings&, const Bindings&) = default;
};

}  // namespace engine
