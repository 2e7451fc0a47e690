#pragma once
// The mission's pause button (top left) and pause panel: Continue, the look-sensitivity slider
// (40 to 480 degrees a screen width) and Quit, which goes back to the menu through the loading
// screen. While the panel is open game time stands still; the button does nothing while the
// screen is fading or black. Sits on the player's object beside the PlayerController.

#include "engine/core/component.h"
#include "engine/gui/gui_style.h"

#include <string>
#include <vector>

class PlayerController;

class Pause : public engine::Component {
    COMPONENT(Pause)
public:
    engine::Ref<PlayerController> pC;
    bool paused = false;
    engine::AssetRef<engine::GUISkin> skin;  // "Pause", "Background", "Continue", "Sensitivity", "Quit", the slider's
    int buttonSelected = 0;
    std::vector<std::string> buttons{"Continue", "Sensitivity", "Quit"};
    engine::Color guiCol{1, 1, 1, 1};
    // The remembered look sensitivity has been handed to the player in this run.
    static inline bool sensitivityApplied = false;

    void Start() override;
    void Update() override;
    void OnGUI() override;

    // Directional selection: moves the selected entry by i, wrapping at both ends, then waits
    // 0.2 s of real time so that a held key or stick does not race through the entries.
    engine::Routine ChangeSelectionUD(int i);
    // Closes the panel and loads the menu behind the loading screen.
    void Quit();

private:
    // Keys and gamepad: P or Start for the button; the arrows or the pad's cross to choose an
    // entry and move the slider; Return or A to press the chosen entry.
    void Navigate();
    engine::Color EntryTint(int entry) const;
    // Keeps a sensitivity the player chose on the panel in the settings.
    void RememberSensitivity();

    engine::RoutineHandle selecting_;
    bool navigated_ = false;
    float shownSensitivity_ = -1;  // the value when the panel opened
    bool dirty_ = false;  // the chosen entry is shown only once keys have chosen one
};
