#pragma once
// The player's own settings: controls, display and sound, kept in the
// settings store (engine::Prefs::Settings(), settings.db), apart from the progress that the
// end of the game clears. Every value has a default that leaves the game as it plays without
// a settings page, and a range; a stored value of another type or out of its range is read as
// the default, with one log line naming the key.
//
//   UserSettings& s = UserSettings::Get();   // loaded from the store on first use
//   s.fieldOfView = 75;
//   s.Save();                                 // every value, each its own committed write

#include <string>
#include <string_view>
#include <vector>

class UserSettings {
public:
    // ---- controls ----
    float lookSensitivity = 240;  // degrees a drag across the screen turns (the pause slider)
    float mouseSensitivity = 1;   // times the scene's mouse look speed
    float padSensitivity = 1;     // times the scene's right-stick look speed
    bool invertLook = false;      // up and down swapped, for mouse, stick and touch alike
    // Stick deflection below which a gamepad stick is at rest; never below the 0.2 that the
    // touch stick itself ignores, which the left stick's finger passes through as well.
    float padDeadZone = 0.2f;
    // ---- display ----
    float fieldOfView = 60;       // vertical degrees; aiming narrows it by half
    bool fullscreen = false;      // the window, as the program opens
    bool vsync = true;
    int frameRateCap = 0;         // frames a second; 0 leaves the pace to the display
    int renderScale = 100;        // percent of the window's size the 3D world is drawn at
    int textSize = 100;           // percent: the cards', notices' and conversations' text
    // ---- sound ----
    float masterVolume = 1;
    float effectsVolume = 1;
    float musicVolume = 1;
    float voiceVolume = 1;

    // The settings of this run, loaded from the store on first use.
    static UserSettings& Get();
    // Reads every value again from the store (a test's fresh store, a restart).
    static void Reload();

    // Reads the values from the settings store; absent ones keep their defaults.
    void Load();
    // Writes every value to the settings store. False when the store refused a write (or none
    // is open).
    bool Save() const;
    // Hands the values the engine keeps for the program to it: the player's volumes and the
    // window's display choices. Reload
    // does this too.
    void Apply() const;
    // Every value back to its default (not saved).
    void ResetControls();
    void ResetDisplay();
    void ResetSound();

    // One entry of the table that Load and Save walk: its key in the store, its range.
    struct Entry {
        const char* key;
        enum class Kind { Float, Int, Bool } kind;
        float min, max;
        size_t offset;  // of the member in UserSettings
    };
    static const std::vector<Entry>& Entries();

    // The text size of this run as a factor (1 at 100 %), for the cards, the notices, the
    // loading words, the conversations and the closing sentences.
    static float TextScale();

    friend bool operator==(const UserSettings&, const UserSettings&) = default;
};
