#pragma once
// Keyboard keys by the names the game and input scripts use ("Space", "H", "Escape").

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

// "Space", "A", "Alpha1", "UpArrow"...; "None" for Key::None.
std::string_view KeyName(Key key);
// The key of a name as KeyName writes it; case matters. Nothing for an unknown name.
std::optional<Key> ParseKey(std::string_view name);
// The key of an SDL key code (SDL_Keycode), Key::None for keys the engine does not track.
Key KeyFromSDL(int sdlKeycode);

}  // namespace engine
