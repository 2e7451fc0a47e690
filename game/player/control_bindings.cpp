/*
 * Keeps the desktop controls in a table of actions and carries them to and from the settings
 * store. A binding is addressed by its row in Actions() and its slot, which At turns into a
 * reference inside the given DesktopControls::Actions. Load lays stored values over the defaults
 * in the shared DesktopControls::bindings, and Save writes that same struct back. Conflicts and
 * Bind work on whichever struct they are given and do not ask Accepts, so a caller has to do that
 * first.
 */
#include "game/player/control_bindings.h"

#include "engine/core/log.h"
#include "engine/prefs/prefs.h"

namespace {

using engine::Binding;

// One accessor per action, as plain functions, so that the table stays a constant.
#define LF_ACTION(member) [](DesktopControls::Actions& a) -> engine::Bindings& { return a.member; }

}  // namespace

// Built once, at the first call. The second text in a row becomes part of the stored name, so
// changing it leaves a saved binding unread; the order of rows sets the index the other functions
// take.
const std::vector<ControlBindings::Action>& ControlBindings::Actions() {
    static const std::vector<Action> actions{
        {"Move forward", "MoveForward", LF_ACTION(forward), true, "Left Stick"},
        {"Move back", "MoveBack", LF_ACTION(back), true, "Left Stick"},
        {"Move left", "MoveLeft", LF_ACTION(left), true, "Left Stick"},
        {"Move right", "MoveRight", LF_ACTION(right), true, "Left Stick"},
        {"Look up", "LookUp", LF_ACTION(lookUp)},
        {"Look down", "LookDown", LF_ACTION(lookDown)},
        {"Look left", "LookLeft", LF_ACTION(lookLeft)},
        {"Look right", "LookRight", LF_ACTION(lookRight)},
        {"Fire", "Fire", LF_ACTION(fire)},
        {"Aim", "Aim", LF_ACTION(aim)},
        {"Crouch", "Crouch", LF_ACTION(crouch)},
        {"Memento", "Memento", LF_ACTION(memento)},
        {"Weapon picker", "WeaponPicker", LF_ACTION(picker)},
        {"Rifle", "Rifle", LF_ACTION(weapons[0])},
        {"Submachine gun", "SubmachineGun", LF_ACTION(weapons[1])},
        {"Pistol", "Pistol", LF_ACTION(weapons[2])},
        {"Sniper rifle", "SniperRifle", LF_ACTION(weapons[3])},
        {"Next weapon", "NextWeapon", LF_ACTION(nextWeapon)},
        {"Previous weapon", "PreviousWeapon", LF_ACTION(previousWeapon)},
        {"Pause", "Pause", LF_ACTION(pause)},
        {"Continue", "Continue", LF_ACTION(proceed)},
    };
    return actions;
}

// action must be below Actions().size(), as it is not checked here; a slot other than kFirst and
// kSecond means the pad.
engine::Binding& ControlBindings::At(DesktopControls::Actions& a, size_t action, int slot) {
    engine::Bindings& b = Actions()[action].of(a);
    return slot == kFirst ? b.first : slot == kSecond ? b.second : b.pad;
}

const engine::Binding& ControlBindings::At(const DesktopControls::Actions& a, size_t action, int slot) {
    return At(const_cast<DesktopControls::Actions&>(a), action, slot);
}

// The Fire row with slot index 1 gives "Binding.Fire.2", with index 2 "Binding.Fire.Pad".
std::string ControlBindings::StoreKey(size_t action, int slot) {
    static const char* const kSuffix[kSlotCount] = {".1", ".2", ".Pad"};
    return std::string("Binding.") + Actions()[action].key + kSuffix[slot];
}

// Pad inputs fit the pad slot alone, and keysOnly rows narrow the other slots to keys. An empty
// binding clears a slot, except a fixed pad slot, which takes nothing.
bool ControlBindings::Accepts(size_t action, int slot, const Binding& b) {
    const Action& a = Actions()[action];
    if (slot == kPad) return !a.fixedPad && (b.none() || b.pad());
    if (b.pad()) return false;
    return !a.keysOnly || b.none() || b.kind == Binding::Kind::Key;
}

// The action's own row is skipped, and the break lists another action once even if several of its
// slots overlap.
std::vector<size_t> ControlBindings::Conflicts(const DesktopControls::Actions& a, size_t action, int slot) {
    std::vector<size_t> others;
    const Binding& b = At(a, action, slot);
    for (size_t i = 0; i < Actions().size(); ++i) {
        if (i == action) continue;
        for (int s = 0; s < kSlotCount; ++s)
            if (b.Overlaps(At(a, i, s))) {
                others.push_back(i);
                break;
            }
    }
    return others;
}

// Within a row an input moves rather than doubles: binding the first slot's key to the second
// empties the first. Other rows are not touched.
void ControlBindings::Bind(DesktopControls::Actions& a, size_t action, int slot, const Binding& b) {
    for (int s = 0; s < kSlotCount; ++s)
        if (s != slot && !b.none() && At(a, action, s) == b) At(a, action, s) = {};
    At(a, action, slot) = b;
}

void ControlBindings::Load() {
    DesktopControls::bindings = {};
    auto store = engine::Prefs::Settings();
    if (!store) return;
    for (size_t i = 0; i < Actions().size(); ++i)
        for (int s = 0; s < kSlotCount; ++s) {
            const std::string key = StoreKey(i, s);
            if (Actions()[i].fixedPad && s == kPad) continue;
            if (!store->HasKey(key)) continue;
            // A value of another type reads as this, which no binding's text is.
            const std::string text = store->GetString(key, "\x01");
            const auto b = Binding::Parse(text);
            if (b && Accepts(i, s, *b)) {
                At(DesktopControls::bindings, i, s) = *b;
                continue;
            }
            const std::string shown = text == "\x01" ? std::string("a value that is not text") : "\"" + text + "\"";
            engine::log::Warning("settings " + store->path() + ": \"" + key + "\" " + shown +
                                 (b ? " is not an input this slot takes" : " is not a binding") + "; using its default");
        }
}

bool ControlBindings::Save() {
    auto store = engine::Prefs::Settings();
    if (!store) return false;
    // SetString stands to the left of && so that one failed write does not keep later ones from
    // being tried.
    bool ok = true;
    for (size_t i = 0; i < Actions().size(); ++i)
        for (int s = 0; s < kSlotCount; ++s)
            if (!(Actions()[i].fixedPad && s == kPad))
                ok = store->SetString(StoreKey(i, s), At(DesktopControls::bindings, i, s).Text()) && ok;
    return ok;
}

// Changes memory only; the store keeps the old bindings until Save.
void ControlBindings::Reset() { DesktopControls::bindings = {}; }
