/*
 * Keeps one shared set of player settings and moves it between the store and the engine. A table
 * ties each store key to a kind, a range and a byte offset, and Load and Save both walk it, so a
 * persisted setting needs a member and a table entry. Reload runs in a fixed order: defaults,
 * stored values, control bindings, then Apply. Get hands out the shared object by reference, so
 * edits show at once to its readers but reach the store only through Save.
 */
#include "game/frontend/user_settings.h"

#include "game/player/control_bindings.h"

#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/platform/platform.h"
#include "engine/prefs/prefs.h"

#include <cmath>
#include <cstddef>

namespace {

using Kind = UserSettings::Entry::Kind;

// The kind must match the member's real type: the accessors below reinterpret the bytes at this
// offset, and the compiler does not check the pairing.
#define LF_SETTING(key, kind, min, max, member) \
    UserSettings::Entry { key, kind, min, max, offsetof(UserSettings, member) }

UserSettings gSettings;
bool gLoaded = false;

// The stored display choices and volumes hold from the program's first frame, before any
// component asks for a setting.
[[maybe_unused]] const bool kLoadedAtStart =
    engine::platform::RegisterGameStarter([](engine::World&) { UserSettings::Reload(); });

float* FloatAt(UserSettings& s, const UserSettings::Entry& e) {
    return reinterpret_cast<float*>(reinterpret_cast<char*>(&s) + e.offset);
}
int* IntAt(UserSettings& s, const UserSettings::Entry& e) {
    return reinterpret_cast<int*>(reinterpret_cast<char*>(&s) + e.offset);
}
bool* BoolAt(UserSettings& s, const UserSettings::Entry& e) {
    return reinterpret_cast<bool*>(reinterpret_cast<char*>(&s) + e.offset);
}

// Only logs; the member and the stored value are left as they are.
void Damaged(const engine::PrefsStore& store, const UserSettings::Entry& e, const std::string& why) {
    engine::log::Warning("settings " + store.path() + ": \"" + e.key + "\" " + why + "; using its default");
}

}  // namespace

// Built on the first call, so it is ready even for a caller that runs early. Entries are found in
// the store by key, so their order is free, but a renamed key leaves the old stored value unread.
const std::vector<UserSettings::Entry>& UserSettings::Entries() {
    static const std::vector<Entry> entries{
        LF_SETTING("LookSensitivity", Kind::Float, 40, 480, lookSensitivity),
        LF_SETTING("MouseSensitivity", Kind::Float, 0.1f, 5, mouseSensitivity),
        LF_SETTING("PadSensitivity", Kind::Float, 0.1f, 5, padSensitivity),
        LF_SETTING("InvertLook", Kind::Bool, 0, 1, invertLook),
        LF_SETTING("PadDeadZone", Kind::Float, 0.2f, 0.6f, padDeadZone),
        LF_SETTING("FieldOfView", Kind::Float, 40, 110, fieldOfView),
        LF_SETTING("Fullscreen", Kind::Bool, 0, 1, fullscreen),
        LF_SETTING("Vsync", Kind::Bool, 0, 1, vsync),
        LF_SETTING("FrameRateCap", Kind::Int, 0, 300, frameRateCap),
        LF_SETTING("RenderScale", Kind::Int, 50, 100, renderScale),
        LF_SETTING("TextSize", Kind::Int, 80, 150, textSize),
        LF_SETTING("MasterVolume", Kind::Float, 0, 1, masterVolume),
        LF_SETTING("EffectsVolume", Kind::Float, 0, 1, effectsVolume),
        LF_SETTING("MusicVolume", Kind::Float, 0, 1, musicVolume),
        LF_SETTING("VoiceVolume", Kind::Float, 0, 1, voiceVolume),
    };
    return entries;
}

UserSettings& UserSettings::Get() {
    if (!gLoaded) Reload();
    return gSettings;
}

// Dividing by a float keeps the fraction: 150 gives 1.5, where whole-number division would give 1.
float UserSettings::TextScale() { return static_cast<float>(Get().textSize) / 100.0f; }

void UserSettings::Reload() {
    // Load skips absent keys, so without this reset a key missing from the store would keep the
    // previous run of values.
    gSettings = UserSettings();
    gSettings.Load();
    ControlBindings::Load();  // the keys and buttons, kept beside the values
    // Set before Apply, so a Get() reached from there would return the loaded values instead of
    // starting another Reload.
    gLoaded = true;
    gSettings.Apply();
}

// Save and the Reset methods do not call this, so a changed volume or display choice needs its own
// Apply to reach the engine.
void UserSettings::Apply() const {
    using Channel = engine::AudioSource::Channel;
    engine::AudioListener::SetUserVolume(masterVolume);
    engine::AudioListener::SetChannelVolume(static_cast<int>(Channel::Effects), effectsVolume);
    engine::AudioListener::SetChannelVolume(static_cast<int>(Channel::Music), musicVolume);
    engine::AudioListener::SetChannelVolume(static_cast<int>(Channel::Voice), voiceVolume);
    engine::platform::SetDisplay({fullscreen, vsync, frameRateCap, renderScale});
}

void UserSettings::Load() {
    auto store = engine::Prefs::Settings();
    if (!store) return;
    UserSettings defaults;
    for (const Entry& e : Entries()) {
        if (!store->HasKey(e.key)) continue;
        if (e.kind == Kind::Float) {
            const float v = store->GetFloat(e.key, NAN);
            // This test must come before the range test: NaN compares false with both bounds and
            // would pass as valid.
            if (!std::isfinite(v)) {
                Damaged(*store, e, "is not a number");
            } else if (v < e.min || v > e.max) {
                Damaged(*store, e, std::to_string(v) + " is outside " + std::to_string(e.min) + " to " + std::to_string(e.max));
            } else {
                *FloatAt(*this, e) = v;
                continue;
            }
            *FloatAt(*this, e) = *FloatAt(defaults, e);
            continue;
        }
        // The lowest int, written as a subtraction because 2147483648 does not fit an int literal.
        // It lies outside every range in the table, so it cannot be mistaken for a valid setting.
        constexpr int kNotAnInt = -2147483647 - 1;
        const int v = store->GetInt(e.key, kNotAnInt);
        if (v == kNotAnInt) {
            Damaged(*store, e, "is not a whole number");
        } else if (v < static_cast<int>(e.min) || v > static_cast<int>(e.max)) {
            Damaged(*store, e, std::to_string(v) + " is outside " + std::to_string(static_cast<int>(e.min)) + " to " +
                                   std::to_string(static_cast<int>(e.max)));
        } else if (e.kind == Kind::Bool) {
            *BoolAt(*this, e) = v != 0;
        } else {
            *IntAt(*this, e) = v;
        }
    }
}

bool UserSettings::Save() const {
    auto store = engine::Prefs::Settings();
    if (!store) return false;
    bool ok = true;
    // The accessors take a non-const reference; the members are only read here.
    auto& self = const_cast<UserSettings&>(*this);
    for (const Entry& e : Entries()) {
        switch (e.kind) {
            // The write stands left of && so that it still runs after an earlier one has failed;
            // one refusal makes the result false without skipping the remaining keys.
            case Kind::Float: ok = store->SetFloat(e.key, *FloatAt(self, e)) && ok; break;
            case Kind::Int: ok = store->SetInt(e.key, *IntAt(self, e)) && ok; break;
            case Kind::Bool: ok = store->SetInt(e.key, *BoolAt(self, e) ? 1 : 0) && ok; break;
        }
    }
    return ok;
}

// Leaves the key and button bindings alone, and needs no Apply, which passes on none of these
// values.
void UserSettings::ResetControls() {
    const UserSettings d;
    lookSensitivity = d.lookSensitivity;
    mouseSensitivity = d.mouseSensitivity;
    padSensitivity = d.padSensitivity;
    invertLook = d.invertLook;
    padDeadZone = d.padDeadZone;
}

void UserSettings::ResetDisplay() {
    const UserSettings d;
    fieldOfView = d.fieldOfView;
    fullscreen = d.fullscreen;
    vsync = d.vsync;
    frameRateCap = d.frameRateCap;
    renderScale = d.renderScale;
    textSize = d.textSize;
}

void UserSettings::ResetSound() {
    const UserSettings d;
    masterVolume = d.masterVolume;
    effectsVolume = d.effectsVolume;
    musicVolume = d.musicVolume;
    voiceVolume = d.voiceVolume;
}
