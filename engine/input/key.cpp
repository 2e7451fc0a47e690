/*
 * Translates between three forms of an input control: the engine's enum value, the name scripts
 * use, and SDL's integer code. Names sit in tables indexed by enum value, so value to name is a
 * lookup and name to value is a linear search that returns the index. SDL codes go one way only,
 * into enum values, and a code with no counterpart becomes None. Letters, digits and function keys
 * are reached by offset from the first of their run, so those enumerators must stay consecutive
 * and in order.
 */
#include "engine/input/key.h"

#include <SDL.h>

#include <array>
#include <iterator>
#include <string>

namespace engine {

namespace {

// The table is built on the first call and shared afterwards. It is a static, so the views KeyName
// returns into its strings stay valid after the call.
const std::array<std::string, static_cast<size_t>(Key::Count)>& Names() {
    static const auto names = [] {
        // A slot that no set call fills stays an empty string, and nothing reports it. A new Key
        // therefore needs its own line below.
        std::array<std::string, static_cast<size_t>(Key::Count)> n;
        auto set = [&](Key k, std::string s) { n[static_cast<size_t>(k)] = std::move(s); };
        set(Key::None, "None");
        for (int i = 0; i < 26; ++i)
            set(static_cast<Key>(static_cast<int>(Key::A) + i), std::string(1, static_cast<char>('A' + i)));
        // The digit is the offset itself: i = 7 fills Key::Alpha7 with "Alpha7".
        for (int i = 0; i < 10; ++i)
            set(static_cast<Key>(static_cast<int>(Key::Alpha0) + i), "Alpha" + std::to_string(i));
        // Function keys count from one, hence i + 1: i = 0 gives "F1" and i = 11 gives "F12".
        for (int i = 0; i < 12; ++i)
            set(static_cast<Key>(static_cast<int>(Key::F1) + i), "F" + std::to_string(i + 1));
        set(Key::Space, "Space");
        set(Key::Return, "Return");
        set(Key::Escape, "Escape");
        set(Key::Backspace, "Backspace");
        set(Key::Tab, "Tab");
        set(Key::LeftShift, "LeftShift");
        set(Key::RightShift, "RightShift");
        set(Key::LeftControl, "LeftControl");
        set(Key::RightControl, "RightControl");
        set(Key::LeftAlt, "LeftAlt");
        set(Key::RightAlt, "RightAlt");
        set(Key::UpArrow, "UpArrow");
        set(Key::DownArrow, "DownArrow");
        set(Key::LeftArrow, "LeftArrow");
        set(Key::RightArrow, "RightArrow");
        return n;
    }();
    return names;
}

}  // namespace

std::string_view KeyName(Key key) {
    auto i = static_cast<size_t>(key);
    // Key::Count and values past it read as "None". A negative value does too, because the cast to
    // size_t makes it huge.
    if (i >= Names().size()) return "None";
    return Names()[i];
}

// The search starts at index 0, so "None" parses to Key::None and is distinct from the empty
// result of an unknown name. The gamepad parsers treat "None" differently.
std::optional<Key> ParseKey(std::string_view name) {
    for (size_t i = 0; i < Names().size(); ++i)
        if (Names()[i] == name) return static_cast<Key>(i);
    return std::nullopt;
}

namespace {
constexpr const char* kAxisNames[] = {"None", "LeftX", "LeftY", "RightX", "RightY", "LeftTrigger", "RightTrigger"};
constexpr const char* kButtonNames[] = {"None", "A", "B", "X", "Y", "Back", "Start", "LeftStick", "RightStick",
                                        "LeftShoulder", "RightShoulder", "DPadUp", "DPadDown", "DPadLeft", "DPadRight"};
// These checks catch a missing or extra name, but not two names in the wrong order. The strings
// must follow the enumerators one for one.
static_assert(std::size(kAxisNames) == static_cast<size_t>(GamepadAxis::Count));
static_assert(std::size(kButtonNames) == static_cast<size_t>(GamepadButton::Count));
}  // namespace

std::string_view GamepadAxisName(GamepadAxis a) {
    auto i = static_cast<size_t>(a);
    return i < std::size(kAxisNames) ? kAxisNames[i] : "None";
}
std::optional<GamepadAxis> ParseGamepadAxis(std::string_view name) {
    // Starting at 1 skips "None", so that word gives no axis, just like an unknown name.
    for (size_t i = 1; i < std::size(kAxisNames); ++i)
        if (name == kAxisNames[i]) return static_cast<GamepadAxis>(i);
    return std::nullopt;
}
std::string_view GamepadButtonName(GamepadButton b) {
    auto i = static_cast<size_t>(b);
    return i < std::size(kButtonNames) ? kButtonNames[i] : "None";
}
std::optional<GamepadButton> ParseGamepadButton(std::string_view name) {
    // As with axes, index 0 is left out and "None" is not accepted as a button.
    for (size_t i = 1; i < std::size(kButtonNames); ++i)
        if (name == kButtonNames[i]) return static_cast<GamepadButton>(i);
    return std::nullopt;
}

GamepadAxis GamepadAxisFromSDL(int axis) {
    switch (axis) {
        case SDL_CONTROLLER_AXIS_LEFTX: return GamepadAxis::LeftX;
        case SDL_CONTROLLER_AXIS_LEFTY: return GamepadAxis::LeftY;
        case SDL_CONTROLLER_AXIS_RIGHTX: return GamepadAxis::RightX;
        case SDL_CONTROLLER_AXIS_RIGHTY: return GamepadAxis::RightY;
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT: return GamepadAxis::LeftTrigger;
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: return GamepadAxis::RightTrigger;
        default: return GamepadAxis::None;
    }
}

GamepadButton GamepadButtonFromSDL(int button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A: return GamepadButton::A;
        case SDL_CONTROLLER_BUTTON_B: return GamepadButton::B;
        case SDL_CONTROLLER_BUTTON_X: return GamepadButton::X;
        case SDL_CONTROLLER_BUTTON_Y: return GamepadButton::Y;
        case SDL_CONTROLLER_BUTTON_BACK: return GamepadButton::Back;
        case SDL_CONTROLLER_BUTTON_START: return GamepadButton::Start;
        case SDL_CONTROLLER_BUTTON_LEFTSTICK: return GamepadButton::LeftStick;
        case SDL_CONTROLLER_BUTTON_RIGHTSTICK: return GamepadButton::RightStick;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return GamepadButton::LeftShoulder;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return GamepadButton::RightShoulder;
        case SDL_CONTROLLER_BUTTON_DPAD_UP: return GamepadButton::DPadUp;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return GamepadButton::DPadDown;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return GamepadButton::DPadLeft;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return GamepadButton::DPadRight;
        default: return GamepadButton::None;
    }
}

Key KeyFromSDL(int code) {
    // SDL codes for letters are the lowercase ASCII values, so the offset carries straight over:
    // SDLK_c - SDLK_a = 2 gives Key::C.
    if (code >= SDLK_a && code <= SDLK_z) return static_cast<Key>(static_cast<int>(Key::A) + (code - SDLK_a));
    if (code >= SDLK_0 && code <= SDLK_9)
        return static_cast<Key>(static_cast<int>(Key::Alpha0) + (code - SDLK_0));
    // SDL numbers F1 to F12 without a gap, which the subtraction relies on. F13 and above fall
    // through to the switch and come out as Key::None.
    if (code >= SDLK_F1 && code <= SDLK_F12)
        return static_cast<Key>(static_cast<int>(Key::F1) + (code - SDLK_F1));
    // These keys have no common offset between the two numberings, so each is paired by hand. The
    // keypad's Enter has its own SDL code and is not taken for Return.
    switch (code) {
        case SDLK_SPACE: return Key::Space;
        case SDLK_RETURN: return Key::Return;
        case SDLK_ESCAPE: return Key::Escape;
        case SDLK_BACKSPACE: return Key::Backspace;
        case SDLK_TAB: return Key::Tab;
        case SDLK_LSHIFT: return Key::LeftShift;
        case SDLK_RSHIFT: return Key::RightShift;
        case SDLK_LCTRL: return Key::LeftControl;
        case SDLK_RCTRL: return Key::RightControl;
        case SDLK_LALT: return Key::LeftAlt;
        case SDLK_RALT: return Key::RightAlt;
        case SDLK_UP: return Key::UpArrow;
        case SDLK_DOWN: return Key::DownArrow;
        case SDLK_LEFT: return Key::LeftArrow;
        case SDLK_RIGHT: return Key::RightArrow;
        default: return Key::None;
    }
}

}  // namespace engine
