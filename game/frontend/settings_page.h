#pragma once
// The settings page: Controls, Display and Sound, over the main menu's options page or
// the pause panel, each opening it with its gear button. The values are UserSettings; they
// act as they change and are written to the settings store when the page closes. Drawn from
// its own skin ("Settings") at 1920x1080 figures scaled to the screen, above the menu, the
// pause panel and the HUD. Touch and mouse press its controls; keys and the gamepad move a
// selection as in the menu: up and down choose a row, left and right change it (or the section
// on the tabs' row), Tab / the shoulders change the section, Return or A presses, Escape,
// Backspace or B closes.

#include "game/frontend/bindings_page.h"

#include "game/frontend/held_direction.h"

#include "engine/core/component.h"
#include "engine/gui/gui_style.h"
#include "engine/gui/rect.h"

#include <string>
#include <vector>

class SettingsPage : public engine::Component {
    COMPONENT(SettingsPage)
public:
    enum Section { kControls, kDisplay, kSound, kTouch, kSectionCount };
    static constexpr const char* kSectionNames[kSectionCount] = {"Controls", "Display", "Sound", "Touch"};

    engine::AssetRef<engine::GUISkin> skin;  // loaded as "Settings" when the scene gives none
    bool open = false;
    int section = kControls;
    // Directional selection: -1 the tabs, 0.. the rows of the section.
    int rowSelected = -1;

    // The page of this world, made on first use, opened on `section`.
    static SettingsPage& Show(engine::World& world, int section = kControls);
    // True while a page is open, and in the frame it closed: the menu or the pause panel
    // under it leaves the keys alone.
    static bool Holding(engine::World& world);
    // The gear that opens the page, drawn in the caller's pass with the page's skin.
    static bool GearButton(engine::World& world, const engine::Rect& r);

    void Start() override;
    void Update() override;
    void OnGUI() override;
    void Close();
    // The list of keys and buttons (Controls → "Keys and buttons"), over the section while open.
    BindingsPage bindings;
    void OpenBindings();

    // One row of a section, as drawn and as the keys walk it.
    struct Row {
        enum class Kind { Slider, Toggle, Choice, Action };
        std::string label;
        Kind kind = Kind::Slider;
        float* value = nullptr;  // Slider
        float min = 0, max = 1;
        bool* flag = nullptr;    // Toggle
        int* choice = nullptr;   // Choice: one of `choices`, shown by `names`
        std::vector<int> choices;
        std::vector<std::string> names;
        std::string (*format)(float) = nullptr;
        void (SettingsPage::*action)() = nullptr;
    };
    std::vector<Row> Rows() const;
    // Row `i` of the current section at 1920x1080 figures (the slider's or button's rectangle).
    engine::Rect RowRect(int i, int W, int H) const;
    engine::Rect ControlRect(int i, int W, int H) const;
    engine::Rect TabRect(int s, int W, int H) const;
    engine::Rect BackRect(int W, int H) const;

private:
    void Navigate();
    void Step(const Row& row, int direction);
    void Press(const Row& row);
    void Changed();
    void ResetControls();
    void ResetDisplay();
    void ResetSound();
    // ---- the Touch section (settings_page_touch.cpp) ----
    std::vector<Row> TouchRows() const;
    void EditTouchLayout();
    void ResetTouchLayout();

    HeldDirection held_;
    bool dirty_ = false;
    int closedFrame_ = -1;
    int openedFrame_ = -1;  // the key that opened it acts on nothing here
};
