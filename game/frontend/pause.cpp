/*
 * Turns on one flag, paused: the corner button, the keys and the panel's entries change it, and
 * Update derives the time scale from it every frame. The slider in OnGUI and the arrows in
 * Navigate write straight to the player's static sensitivity. RememberSensitivity notices the new
 * value at the start of the next Update and copies it into the user settings, which are saved when
 * the panel closes. While the settings page lies on top, Update leaves the keys to it.
 */
#include "game/frontend/pause.h"

#include "game/frontend/fade.h"
#include "game/frontend/fade_gui.h"
#include "game/frontend/settings_page.h"
#include "game/frontend/user_settings.h"
#include "game/player/desktop_controls.h"
#include "game/player/player_controller.h"
#include "game/player/touch_layout.h"

#include "engine/gui/gui.h"
#include "engine/input/desktop_touches.h"
#include "engine/input/input.h"

void Pause::Start() {
    const int H = world().screen.height;
    if (skin) {
        // Integer division gives whole pixels: 72 at height 1080, 48 at 720.
        skin->horizontalSlider.fixedHeight = static_cast<float>(H / 15);
        skin->horizontalSliderThumb.fixedHeight = static_cast<float>(H / 15);
        skin->horizontalSliderThumb.fixedWidth = static_cast<float>(H / 15);
    }
    pC = GetComponent<PlayerController>();
    guiCol = engine::GUI::color;
    // The player's remembered sensitivity, once a run: the player object is replaced many
    // times, and the hands' events change the value in between.
    if (!sensitivityApplied) PlayerController::aimSensitivity = UserSettings::Get().lookSensitivity;
    sensitivityApplied = true;
}

// Compares the live sensitivity with the one seen when the panel opened; -1 marks that none has
// been taken yet. A change made on the settings page is already in the settings, so the last test
// keeps it from being counted again here.
void Pause::RememberSensitivity() {
    if (!paused) {
        shownSensitivity_ = -1;
        return;
    }
    if (shownSensitivity_ < 0) shownSensitivity_ = PlayerController::aimSensitivity;
    UserSettings& s = UserSettings::Get();
    // Only a value the player moved the slider to: the zoom's own 20 is not a choice.
    if (PlayerController::aimSensitivity != shownSensitivity_ && PlayerController::aimSensitivity >= 40 &&
        PlayerController::aimSensitivity != s.lookSensitivity) {
        s.lookSensitivity = PlayerController::aimSensitivity;
        dirty_ = true;
    }
}

void Pause::Update() {
    using engine::Input;
    RememberSensitivity();  // the slider moved in the last GUI pass
    const bool settings = SettingsPage::Holding(world());  // its keys, not the panel's
    if (!settings && world().Service<engine::DesktopTouches>().Pressed(DesktopControls::bindings.pause) &&
        Fade::alphaVal == 0)
        paused = !paused;
    if (paused && !settings) Navigate();
    // Written once the panel closes rather than at every step of a drag.
    if (!paused && dirty_) {
        UserSettings::Get().Save();
        dirty_ = false;
    }
    // Set every frame, so whatever flips paused need not touch the clock itself.
    engine::Time::SetTimeScale(paused ? 0.0f : 1.0f);
}

void Pause::Navigate() {
    using engine::GamepadButton;
    using engine::Input;
    using engine::Key;
    // Down minus up, so both held together cancel out to 0.
    int step = (Input::GetKey(Key::DownArrow) || Input::GetButton(GamepadButton::DPadDown)) -
               (Input::GetKey(Key::UpArrow) || Input::GetButton(GamepadButton::DPadUp));
    if (step != 0 && !selecting_.running()) {
        navigated_ = true;
        selecting_ = StartCoroutine(ChangeSelectionUD(step));
    }
    // The modulo keeps a selection beyond the list inside it: 5 of 3 entries reads entry 2. The
    // list must not be empty.
    const std::string& entry = buttons[static_cast<size_t>(buttonSelected) % buttons.size()];
    if (entry == "Sensitivity") {
        // Unscaled time is needed because the panel has stopped game time. At 60 frames a second
        // one frame moves the value by about 3.7.
        int side = (Input::GetKey(Key::RightArrow) || Input::GetButton(GamepadButton::DPadRight)) -
                   (Input::GetKey(Key::LeftArrow) || Input::GetButton(GamepadButton::DPadLeft));
        // The whole range in about two seconds of holding.
        PlayerController::aimSensitivity = engine::Clamp(
            PlayerController::aimSensitivity + static_cast<float>(side) * 220.0f * engine::Time::unscaledDeltaTime(), 40.0f, 480.0f);
    }
    // The gear's key: Tab or the pad's Back button.
    if (Input::GetKeyDown(Key::Tab) || Input::GetButtonDown(GamepadButton::Back)) SettingsPage::Show(world());
    if (Input::GetKeyDown(Key::Return) || Input::GetButtonDown(GamepadButton::A)) {
        if (entry == "Continue") paused = false;
        if (entry == "Quit") Quit();
    }
}

// Takes the entry's place in the drawing order, so the buttons list must keep the order in which
// OnGUI draws them. Until keys have moved the selection, nothing is dimmed.
engine::Color Pause::EntryTint(int entry) const {
    bool dim = navigated_ && entry != buttonSelected;
    return dim ? engine::Color{0.6f, 0.6f, 0.6f, 1} : engine::Color{1, 1, 1, 1};
}

engine::Routine Pause::ChangeSelectionUD(int i) {
    int last = static_cast<int>(buttons.size()) - 1;
    buttonSelected += i;
    if (buttonSelected < 0) buttonSelected = last;
    if (buttonSelected > last) buttonSelected = 0;
    // Real time, since a wait on game time would not end while the time scale is 0 and the
    // selection would stick after one move.
    co_await engine::WaitRealtime(0.2f);
}

// Expects an open panel, as it flips the flag rather than clearing it. It saves here instead of
// leaving that to a later Update, because the scene is about to be replaced.
void Pause::Quit() {
    paused = !paused;
    if (dirty_) UserSettings::Get().Save();
    dirty_ = false;
    if (auto* overlay = FindObjectOfType<FadeGUI>()) overlay->StartLoading("Main Menu");
}

void Pause::OnGUI() {
    using engine::GUI;
    using engine::GUILayout;
    const int W = world().screen.width, H = world().screen.height;
    GUI::skin = skin.get();
    GUI::depth = 10;
    // Left-handed the HUD is mirrored, and the pause button with it, out of the counter's way.
    const engine::Rect button{0, 0, static_cast<float>(H / 10), static_cast<float>(H / 10)};
    if (GUI::Button(TouchLayout::Get().leftHanded ? TouchLayout::Mirror(button, W) : button, "", "Pause") &&
        Fade::alphaVal == 0)
        paused = !paused;
    if (!paused) return;
    GUI::Box({static_cast<float>(W / 3 - W / 30), 0, static_cast<float>(W / 3 + W / 15), static_cast<float>(H)}, "",
             "Background");
    GUILayout::BeginArea({static_cast<float>(W / 3), static_cast<float>(H / 4), static_cast<float>(W / 3), H / 1.25f});
    // The height follows from the column's width to keep the pictures' shape: at width 1920 the
    // column is 640 and an entry about 140 high.
    const float entry = static_cast<float>(W / 3) / 4.5585585f;
    GUI::color = EntryTint(0);
    if (GUILayout::Button("", "Continue", GUILayout::Height(entry))) paused = !paused;
    GUILayout::Space(static_cast<float>(H / 20));
    GUI::color = EntryTint(1);
    GUILayout::Box("", "Sensitivity", GUILayout::Height(entry));
    PlayerController::aimSensitivity =
        GUILayout::HorizontalSlider(PlayerController::aimSensitivity, 40, 480, GUILayout::Height(static_cast<float>(H / 60)));
    GUILayout::Space(static_cast<float>(H / 15));
    GUI::color = EntryTint(2);
    GUILayout::BeginHorizontal();
    // Centres the button in the column: half the column less half the button, 320 - 213 = 107 at
    // width 1920.
    GUILayout::Space(static_cast<float>(W / 6) - (W / 4.5f) * 0.5f);
    if (GUILayout::Button("", "Quit", GUILayout::Width(W / 4.5f), GUILayout::Height(W / 4.5f / 3.5370371f))) Quit();
    GUILayout::EndHorizontal();
    GUILayout::EndArea();
    // Clears the last entry's tint, which would otherwise dim the gear too.
    GUI::color = {1, 1, 1, 1};
    // The gear in the column's top right corner opens the settings page.
    const float gear = static_cast<float>(H / 10);
    if (SettingsPage::GearButton(world(), {static_cast<float>(W / 3 - W / 30 + W / 3 + W / 15) - gear - H / 40.0f,
                                           H / 40.0f, gear, gear}))
        SettingsPage::Show(world());
}

REFLECT(Pause, FIELDS(pC, paused, skin, buttonSelected, buttons, guiCol), METHODS(Quit))
