/*
 * Converts bindings to stored text and back, makes their display labels and tests two of them for
 * a clash. Each switch looks at the kind first and then reads only the field belonging to it. Text
 * and Parse must change together, since Parse accepts just the prefixes and names that Text
 * writes, while Label is never read back here.
 */
#include "engine/input/binding.h"

#include <cctype>

namespace engine {
namespace {

constexpr const char* kMouseNames[] = {"Left", "Right", "Middle"};

// "UpArrow" → "Up Arrow", "Alpha1" → "1".
std::string Spaced(std::string_view name) {
    // Only a single character after "Alpha" is cut out; a longer name goes through the splitting
    // below.
    if (name.size() == 6 && name.starts_with("Alpha")) return std::string(name.substr(5));
    std::string out;
    for (size_t i = 0; i < name.size(); ++i) {
        const auto c = static_cast<unsigned char>(name[i]);
        // A space goes only between a lower-case letter and a capital, so runs of capitals stay
        // whole. The unsigned cast matters because the character tests are undefined for negative
        // values.
        if (i > 0 && std::isupper(c) && std::islower(static_cast<unsigned char>(name[i - 1]))) out += ' ';
        out += name[i];
    }
    return out;
}

bool IsTrigger(GamepadAxis a) { return a == GamepadAxis::LeftTrigger || a == GamepadAxis::RightTrigger; }

}  // namespace

bool Binding::Overlaps(const Binding& o) const {
    // Two empty bindings are equal but do not clash, so unbound actions never conflict.
    if (none() || o.none()) return false;
    // Either way (0) meets up (1), but up and down (-1) do not meet.
    if (kind == Kind::Wheel && o.kind == Kind::Wheel) return wheel == 0 || o.wheel == 0 || wheel == o.wheel;
    return *this == o;
}

std::string Binding::Text() const {
    switch (kind) {
        case Kind::None: return "none";
        case Kind::Key: return "key:" + std::string(KeyName(key));
        case Kind::MouseButton:
            // A button outside 0 to 2 is written as "none" and so reads back as an empty binding.
            return mouseButton >= 0 && mouseButton < 3 ? std::string("mouse:") + kMouseNames[mouseButton] : "none";
        // Only the sign is kept: a wheel of 3 becomes "wheel:Up", which parses as 1.
        case Kind::Wheel: return wheel > 0 ? "wheel:Up" : wheel < 0 ? "wheel:Down" : "wheel:Any";
        case Kind::PadButton: return "pad:" + std::string(GamepadButtonName(button));
        case Kind::PadTrigger: return "pad:" + std::string(GamepadAxisName(trigger));
    }
    return "none";
}

std::optional<Binding> Binding::Parse(std::string_view text) {
    // This has no colon, so it must be matched before the split rejects it.
    if (text == "none") return Binding{};
    const size_t colon = text.find(':');
    if (colon == std::string_view::npos) return std::nullopt;
    const std::string_view kind = text.substr(0, colon), name = text.substr(colon + 1);
    if (kind == "key") {
        auto k = ParseKey(name);
        if (!k || *k == Key::None) return std::nullopt;
        return Of(*k);
    }
    if (kind == "mouse") {
        for (int b = 0; b < 3; ++b)
            if (name == kMouseNames[b]) return Mouse(b);
        return std::nullopt;
    }
    if (kind == "wheel") {
        if (name == "Up") return Wheel(1);
        if (name == "Down") return Wheel(-1);
        if (name == "Any") return Wheel(0);
        return std::nullopt;
    }
    if (kind == "pad") {
        // Buttons and triggers share the prefix, so the name is tried as a button first; axes
        // other than the two triggers are refused.
        if (auto b = ParseGamepadButton(name); b && *b != GamepadButton::None) return Of(*b);
        if (auto a = ParseGamepadAxis(name); a && IsTrigger(*a)) return Trigger(*a);
        return std::nullopt;
    }
    return std::nullopt;
}

std::string Binding::Label() const {
    switch (kind) {
        case Kind::None: return "";
        case Kind::Key: return Spaced(KeyName(key));
        case Kind::MouseButton:
            return mouseButton >= 0 && mouseButton < 3 ? std::string(kMouseNames[mouseButton]) + " Mouse" : "";
        case Kind::Wheel: return wheel > 0 ? "Wheel Up" : wheel < 0 ? "Wheel Down" : "Wheel";
        case Kind::PadButton: return "Pad " + Spaced(GamepadButtonName(button));
        case Kind::PadTrigger: return "Pad " + Spaced(GamepadAxisName(trigger));
    }
    return "";
}

}  // namespace engine
