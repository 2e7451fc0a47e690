#pragma once
// Keyboard keys and gamepad controls by the names the game and input scripts use ("Space",
// "H", "Escape"; "LeftX", "A", "Start").

#include <optional>
#include <string_view>

namespace engine {

enum class Key {
    None,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    Space, Return, Escape, Backspace, Tab,
    LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt,
    UpArrow, DownArrow, LeftArrow, RightArrow,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Count
};

enum class GamepadAxis { None, LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger, Count };
enum class GamepadButton {
    None, A, B, X, Y, Back, Start, LeftStick, RightStick, LeftShoulder, RightShoulder,
    DPadUp, DPadDown, DPadLeft, DPadRight,
    Count
};

std::string_view GamepadAxisName(GamepadAxis a);
std::optional<GamepadAxis> ParseGamepadAxis(std::string_view name);
std::string_view GamepadButtonName(GamepadButton b);
std::optional<GamepadButton> ParseGamepadButton(std::string_view name);
// From SDL_GameControllerAxis / SDL_GameControllerButton; None for others.
GamepadAxis GamepadAxisFromSDL(int axis);
GamepadButton GamepadButtonFromSDL(int button);

// "Space", "A", "Alpha1", "UpArrow"...; "None" for Key::None.
std::string_view KeyName(Key key);
// The key of a name as KeyName writes it; case matters. Nothing for an unknown name.
std::optional<Key> ParseKey(std::string_view name);
// The key of an SDL key code (SDL_Keycode), Key::None for keys the engine does not track.
Key KeyFromSDL(int sdlKeycode);

}  // namespace engine
