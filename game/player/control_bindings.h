#pragma once
// Every action of DesktopControls::bindings as the settings page lists it: its name, its
// settings-store keys, which inputs each of its three slots takes, and the store itself
// (settings.db, one text per slot: "key:Q", "mouse:Left", "wheel:Up", "pad:Y", "none").
//
// The first two slots are the keyboard and the mouse (keys, mouse buttons, the wheel; the
// stick's directions take keys only), the third the gamepad (a button or a trigger; the
// stick's directions have the left stick there instead). A binding may be shared by two
// actions: both then act on it, and Conflicts names the others.

#include "game/player/desktop_controls.h"

#include <string>
#include <vector>

class ControlBindings {
public:
    enum Slot { kFirst, kSecond, kPad, kSlotCount };

    struct Action {
        const char* name;  // as listed: "Fire"
        const char* key;   // in the store's keys: "Binding.Fire.1", "Binding.Fire.2", "Binding.Fire.Pad"
        engine::Bindings& (*of)(DesktopControls::Actions&);
        bool keysOnly = false;       // the stick's directions
        const char* fixedPad = nullptr;  // what moves it on a gamepad instead of a binding
    };
    // In the order the page lists them.
    static const std::vector<Action>& Actions();

    static engine::Binding& At(DesktopControls::Actions& a, size_t action, int slot);
    static const engine::Binding& At(const DesktopControls::Actions& a, size_t action, int slot);
    static std::string StoreKey(size_t action, int slot);
    // Whether `b` may stand in that slot (none always may, except where fixedPad stands).
    static bool Accepts(size_t action, int slot, const engine::Binding& b);
    // The other actions that the binding in that slot also presses.
    static std::vector<size_t> Conflicts(const DesktopControls::Actions& a, size_t action, int slot);
    // Puts `b` in the slot; the action's other slot drops it if it held the same.
    static void Bind(DesktopControls::Actions& a, size_t action, int slot, const engine::Binding& b);

    // DesktopControls::bindings from the settings store: an absent slot has its default, and
    // an unreadable one (another type, an unknown text, an input the slot does not take) too,
    // with one log line naming its key.
    static void Load();
    // Every slot to the settings store, each its own committed write. False when a write was
    // refused (or no store is open).
    static bool Save();
    // DesktopControls::bindings back to the defaults (not saved).
    static void Reset();
};
