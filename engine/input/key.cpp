#include "engine/input/key.h"

#include <SDL.h>

#include <array>
#include <string>

namespace engine {

namespace {

const std::array<std::string, static_cast<size_t>(Key::Count)>& Names() {
    static const auto names = [] {
        std::array<std::string, static_cast<size_t>(Key::Count)> n;
        auto set = [&](Key k, std::string s) { n[static_cast<size_t>(k)] = std::move(s); };
        set(Key::None, "None");
        for (int i = 0; i < 26; ++i)
            set(static_cast<Key>(static_cast<int>(Key::A) + i), std::string(1, static_cast<char>('A' + i)));
        for (int i = 0; i < 10; ++i)
            set(static_cast<Key>(static_cast<int>(Key::Alpha0) + i), "Alpha" + std::to_string(i));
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
    if (i >= Names().size()) return "None";
    return Names()[i];
}

std::optional<Key> ParseKey(std::string_view name) {
    for (size_t i = 0; i < Names().size(); ++i)
        if (Names()[i] == name) return static_cast<Key>(i);
    return std::nullopt;
}

Key KeyFromSDL(int code) {
    if (code >= SDLK_a && code <= SDLK_z) return static_cast<Key>(static_cast<int>(Key::A) + (code - SDLK_a));
    if (code >= SDLK_0 && code <= SDLK_9)
        return static_cast<Key>(static_cast<int>(Key::Alpha0) + (code - SDLK_0));
    if (code >= SDLK_F1 && code <= SDLK_F12)
        return static_cast<Key>(static_cast<int>(Key::F1) + (code - SDLK_F1));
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
