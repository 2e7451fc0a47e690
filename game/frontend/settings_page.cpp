/*
 * Edits the user settings through a table of rows that is rebuilt whenever it is needed. Rows
 * lists the open section, each row pointing straight at the field it changes, and both Navigate
 * for keys and OnGUI for the pointer work from that list. Every change ends in Changed, which
 * applies it at once and marks it unsaved; saving waits for Close. Show finds or creates the page,
 * and Holding tells other screens to leave the input alone. While the bindings page or the touch
 * layout's editor is open, the rows take no keys.
 */
#include "game/frontend/settings_page.h"

#include "game/frontend/page_skin.h"
#include "game/frontend/touch_layout_editor.h"
#include "game/frontend/held_direction.h"
#include "game/frontend/user_settings.h"
#include "game/player/player_controller.h"

#include "engine/core/log.h"
#include "engine/gui/gui.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"

#include <cmath>
#include <cstdio>

using engine::GUI;
using engine::Rect;

namespace {

// Figures at 1920x1080, scaled to the screen.
constexpr float kRowTop = 300, kRowPitch = 82, kRowHeight = 72;

// Rounded, since a bare cast would show a dragged 0.876 as 87% instead of 88%.
std::string Percent(float v) { return std::to_string(static_cast<int>(std::lround(v * 100))) + "%"; }
std::string Whole(float v) { return std::to_string(static_cast<int>(std::lround(v))); }
std::string Degrees(float v) { return Whole(v) + "\u00b0"; }
std::string Times(float v) {
    char text[16];
    std::snprintf(text, sizeof text, "%.2fx", static_cast<double>(v));
    return text;
}

}  // namespace

// Reuses the world's page if there is one, so opening it again keeps a single component and only
// resets its state.
SettingsPage& SettingsPage::Show(engine::World& world, int s) {
    SettingsPage* page = world.FindObjectOfType<SettingsPage>();
    if (!page) page = world.CreateObject("Settings")->AddComponent<SettingsPage>();
    page->open = true;
    // The remainder of a negative number is negative in C++, so the count is added and the
    // remainder taken again: -1 becomes the last section.
    page->section = (s % kSectionCount + kSectionCount) % kSectionCount;
    // -1 means that the row of tabs, not a setting, holds the selection.
    page->rowSelected = -1;
    page->held_.Reset();
    // Lets Update skip this frame, so the key press that opened the page is not also read as a
    // command on it.
    page->openedFrame_ = world.time.frameCount;
    return *page;
}

// Still true in the frame of closing, whichever component updates first. Otherwise the key that
// closed the page could also act on the screen beneath it.
bool SettingsPage::Holding(engine::World& world) {
    const SettingsPage* page = world.FindObjectOfType<SettingsPage>();
    return page && (page->open || page->closedFrame_ == world.time.frameCount);
}

// The skin is kept in a static because the gear is drawn by other screens, before a page need
// exist. Without the skin nothing is drawn and the result is false.
bool SettingsPage::GearButton(engine::World& world, const Rect& r) {
    static engine::AssetRef<engine::GUISkin> gearSkin;
    if (!gearSkin) gearSkin = world.assets.Get<engine::GUISkin>("Settings");
    // The caller is in the middle of its own drawing, so its skin is put back afterwards.
    const engine::GUISkin* before = GUI::skin;
    GUI::skin = gearSkin.get();
    const bool pressed = gearSkin && GUI::Button(r, "", "Gear");
    GUI::skin = before;
    return pressed;
}

void SettingsPage::Start() {
    // A page created by Show has no skin from scene data and gets it here.
    if (!skin) skin = world().assets.Get<engine::GUISkin>("Settings");
    if (!skin) engine::log::Warning("SettingsPage on " + gameObject().path() + ": no skin \"Settings\"");
}

void SettingsPage::Close() {
    // A second call must not move closedFrame_ or save again.
    if (!open) return;
    open = false;
    closedFrame_ = world().time.frameCount;
    bindings.Close();
    // One flag covers both stores, as the touch section's changes also come through Changed; so
    // both are saved.
    if (dirty_) {
        UserSettings::Get().Save();
        TouchLayout::Get().Save();
    }
    dirty_ = false;
}

// The rows hold pointers into the settings object, not copies, so writing through a row changes
// the setting itself and the list can be thrown away after use. A row fills just the fields its
// kind reads: value, min, max and format for a slider, flag for a toggle, choice with choices and
// names for a choice, action for a button.
std::vector<SettingsPage::Row> SettingsPage::Rows() const {
    using Kind = Row::Kind;
    UserSettings& s = UserSettings::Get();
    switch (section) {
        case kControls:
            return {
                {"Look sensitivity", Kind::Slider, &s.lookSensitivity, 40, 480, nullptr, nullptr, {}, {}, Whole},
                {"Mouse sensitivity", Kind::Slider, &s.mouseSensitivity, 0.1f, 5, nullptr, nullptr, {}, {}, Times},
                {"Gamepad sensitivity", Kind::Slider, &s.padSensitivity, 0.1f, 5, nullptr, nullptr, {}, {}, Times},
                {"Invert look", Kind::Toggle, nullptr, 0, 1, &s.invertLook},
                {"Gamepad dead zone", Kind::Slider, &s.padDeadZone, 0.2f, 0.6f, nullptr, nullptr, {}, {}, Percent},
                {"Keys and buttons", Kind::Action, nullptr, 0, 1, nullptr, nullptr, {}, {}, nullptr, &SettingsPage::OpenBindings},
                {"Reset controls", Kind::Action, nullptr, 0, 1, nullptr, nullptr, {}, {}, nullptr, &SettingsPage::ResetControls},
            };
        // In a choice row, choices and names run in parallel: entry k of one must describe entry k
        // of the other, so a new value needs both. A cap of 0 is shown as "Off".
        case kDisplay:
            return {
                {"Field of view", Kind::Slider, &s.fieldOfView, 40, 110, nullptr, nullptr, {}, {}, Degrees},
                {"Fullscreen", Kind::Toggle, nullptr, 0, 1, &s.fullscreen},
                {"Vertical sync", Kind::Toggle, nullptr, 0, 1, &s.vsync},
                {"Frame-rate cap", Kind::Choice, nullptr, 0, 1, nullptr, &s.frameRateCap, {0, 30, 60, 120, 144, 240},
                 {"Off", "30", "60", "120", "144", "240"}},
                {"Render scale", Kind::Choice, nullptr, 0, 1, nullptr, &s.renderScale, {50, 60, 70, 75, 80, 90, 100},
                 {"50%", "60%", "70%", "75%", "80%", "90%", "100%"}},
                {"Text size", Kind::Choice, nullptr, 0, 1, nullptr, &s.textSize, {80, 90, 100, 110, 125, 150},
                 {"80%", "90%", "100%", "110%", "125%", "150%"}},
                {"Reset display", Kind::Action, nullptr, 0, 1, nullptr, nullptr, {}, {}, nullptr, &SettingsPage::ResetDisplay},
            };
        case kTouch: return TouchRows();
        // Sound, and also the fallback for a section number without a case of its own.
        default:
            return {
                {"Master volume", Kind::Slider, &s.masterVolume, 0, 1, nullptr, nullptr, {}, {}, Percent},
                {"Effects volume", Kind::Slider, &s.effectsVolume, 0, 1, nullptr, nullptr, {}, {}, Percent},
                {"Music volume", Kind::Slider, &s.musicVolume, 0, 1, nullptr, nullptr, {}, {}, Percent},
                {"Voice volume", Kind::Slider, &s.voiceVolume, 0, 1, nullptr, nullptr, {}, {}, Percent},
                {"Reset sound", Kind::Action, nullptr, 0, 1, nullptr, nullptr, {}, {}, nullptr, &SettingsPage::ResetSound},
            };
    }
}

// ---------------------------------------------------------------- geometry

namespace {
// Width and height scale separately, so the page fills the same share of a screen of another
// shape. At 1280x720 the first row starts at y 200 and is 48 high.
Rect Scaled(float x, float y, float w, float h, int W, int H) {
    const float sx = static_cast<float>(W) / 1920.0f, sy = static_cast<float>(H) / 1080.0f;
    return {x * sx, y * sy, w * sx, h * sy};
}
}  // namespace

Rect SettingsPage::RowRect(int i, int W, int H) const {
    return Scaled(340, kRowTop + static_cast<float>(i) * kRowPitch, 1240, kRowHeight, W, H);
}
// Sits 8 inside the row at top and bottom: row 2 starts at 464, its control at 472 with a height
// of 56. OnGUI draws the label to the left of it.
Rect SettingsPage::ControlRect(int i, int W, int H) const {
    return Scaled(960, kRowTop + static_cast<float>(i) * kRowPitch + 8, 460, kRowHeight - 16, W, H);
}
Rect SettingsPage::TabRect(int s, int W, int H) const {
    // The sections share the panel's width.
    const float pitch = 1280.0f / static_cast<float>(kSectionCount);
    return Scaled(330 + static_cast<float>(s) * pitch, 180, pitch - 30, 80, W, H);
}
Rect SettingsPage::BackRect(int W, int H) const { return Scaled(810, 890, 300, 88, W, H); }

// ---------------------------------------------------------------- changes

void SettingsPage::Changed() {
    // Runs on each step of a drag, so it only marks the change here and leaves the saving to
    // Close.
    dirty_ = true;
    const UserSettings& s = UserSettings::Get();
    s.Apply();
    // The look in use now, unless the sight or a scripted fall holds its own.
    if (PlayerController::aimSensitivity >= 40) PlayerController::aimSensitivity = s.lookSensitivity;
    // The new field of view reaches cameras already in use. A player who is aiming is passed over,
    // so the page does not overwrite the view his aiming has set.
    for (PlayerController* p : FindObjectsOfType<PlayerController>())
        if (p->cam && !p->aiming)
            if (auto* camera = p->cam->gameObject().GetComponent<engine::Camera>()) camera->fieldOfView = s.fieldOfView;
}

void SettingsPage::OpenBindings() { bindings.Open(world()); }

// The resets rely on Press to call Changed afterwards, which carries the restored values to the
// player and marks them for saving.
void SettingsPage::ResetControls() { UserSettings::Get().ResetControls(); }
void SettingsPage::ResetDisplay() { UserSettings::Get().ResetDisplay(); }
void SettingsPage::ResetSound() { UserSettings::Get().ResetSound(); }

// Expects a direction of -1 or 1. An action row has nothing to step and returns before Changed.
void SettingsPage::Step(const Row& row, int direction) {
    switch (row.kind) {
        case Row::Kind::Slider: {
            // A twentieth of the range: 22 for the look sensitivity from 40 to 480, 0.05 for a
            // volume.
            const float step = (row.max - row.min) / 20.0f;
            *row.value = engine::Clamp(*row.value + step * static_cast<float>(direction), row.min, row.max);
            break;
        }
        // With two states, either direction flips it.
        case Row::Kind::Toggle: *row.flag = !*row.flag; break;
        case Row::Kind::Choice: {
            // A stored value that is not among the choices counts as the first one, so a cap of 75
            // steps up to 30.
            size_t at = 0;
            for (size_t i = 0; i < row.choices.size(); ++i)
                if (row.choices[i] == *row.choice) at = i;
            // The count is added before the remainder so that a step back from the first entry
            // stays positive. With 6 choices, (0 + 6 + 5) % 6 = 5, the last one.
            const size_t n = row.choices.size();
            *row.choice = row.choices[(at + n + static_cast<size_t>(direction + static_cast<int>(n))) % n];
            break;
        }
        case Row::Kind::Action: return;
    }
    Changed();
}

// What Return, the pad's A or a click does: runs an action, flips a toggle or moves a choice on by
// one. A slider ignores it.
void SettingsPage::Press(const Row& row) {
    if (row.kind == Row::Kind::Action) {
        (this->*row.action)();
        Changed();
    } else if (row.kind != Row::Kind::Slider) {
        Step(row, 1);
    }
}

// ---------------------------------------------------------------- keys and gamepad

void SettingsPage::Update() {
    // The bindings page gets the whole frame, so keys pressed there do not also move the selection
    // or close the page.
    if (open && bindings.open)
        bindings.Update(world());
    else if (open && openedFrame_ != world().time.frameCount && !TouchLayoutEditor::Holding(world()))
        Navigate();
}

void SettingsPage::Navigate() {
    using engine::GamepadAxis;
    using engine::GamepadButton;
    using engine::Input;
    using engine::Key;
    if (Input::GetKeyDown(Key::Escape) || Input::GetKeyDown(Key::Backspace) || Input::GetButtonDown(GamepadButton::B)) {
        Close();
        // Nothing else is read in this frame, so a closed page cannot change a setting.
        return;
    }
    const int sections = kSectionCount;
    // A row number belongs to its section, so changing the section sends the selection back to the
    // tabs.
    if (Input::GetKeyDown(Key::Tab) || Input::GetButtonDown(GamepadButton::RightShoulder))
        section = (section + 1) % sections, rowSelected = -1;
    if (Input::GetButtonDown(GamepadButton::LeftShoulder)) section = (section + sections - 1) % sections, rowSelected = -1;

    // Gives -2 for up, 2 for down, -1 for left, 1 for right and 0 for nothing to do.
    const int direction = held_.Step();
    const bool act = direction != 0;
    // Built after the shoulder buttons are read, so that the rows and their count belong to the
    // section now open.
    const std::vector<Row> rows = Rows();
    const int count = static_cast<int>(rows.size());
    if (act) {
        // The tabs and the rows form one ring, with -1 as the tabs' place. With 7 rows, up from
        // the tabs goes to row 6, and down from row 6 returns to the tabs.
        if (direction == -2) rowSelected = rowSelected < 0 ? count - 1 : rowSelected - 1;
        if (direction == 2) rowSelected = rowSelected >= count - 1 ? -1 : rowSelected + 1;
        if (direction == -1 || direction == 1) {
            // Left and right change the section while the tabs are selected. The old section's
            // rows are then still in hand, but Return below needs a selected row and so does not
            // use them.
            if (rowSelected < 0)
                section = (section + sections + direction) % sections;
            else
                Step(rows[static_cast<size_t>(rowSelected)], direction);
        }
    }
    if ((Input::GetKeyDown(Key::Return) || Input::GetButtonDown(GamepadButton::A)) && rowSelected >= 0 && rowSelected < count)
        Press(rows[static_cast<size_t>(rowSelected)]);
}

// ---------------------------------------------------------------- drawing

void SettingsPage::OnGUI() {
    if (!open || TouchLayoutEditor::IsOpen(world())) return;
    const int W = world().screen.width, H = world().screen.height;
    GUI::skin = skin.get();
    // Above the pause panel (10) and the menu (1000), under the overlay's fades (0); drawn
    // after the HUD, which shares its depth.
    GUI::depth = 1;
    // Repeated on every pass, so the fonts follow a change of the screen's size while the page is
    // open.
    if (skin) PageSkin::ScaleToScreen(*skin, H);
    GUI::Box({0, 0, static_cast<float>(W), static_cast<float>(H)}, "", "Veil");
    GUI::Box(Scaled(280, 60, 1360, 950, W, H), "", "Panel");
    // The bindings page is drawn on the same veil and panel, in place of the tabs and rows.
    if (bindings.open) {
        bindings.OnGUI(world());
        return;
    }
    GUI::Label(Scaled(280, 80, 1360, 80, W, H), "Settings", "Title");
    for (int s = 0; s < kSectionCount; ++s) {
        const bool on = s == section;
        const bool chosen = rowSelected < 0 && on && held_.held() != 0;
        // The button comes first in the test, so the open tab is drawn as well; pressing it
        // changes nothing and keeps the selected row.
        if (GUI::Button(TabRect(s, W, H), kSectionNames[s], on ? (chosen ? "TabChosen" : "TabOn") : "Tab") && !on) {
            section = s;
            rowSelected = -1;
        }
    }
    // Fetched after the tabs, so a tab pressed in this pass already shows its own rows.
    const std::vector<Row> rows = Rows();
    const float sx = static_cast<float>(W) / 1920.0f;
    for (size_t i = 0; i < rows.size(); ++i) {
        const Row& row = rows[i];
        const int at = static_cast<int>(i);
        const Rect r = RowRect(at, W, H);
        if (at == rowSelected) GUI::Box({r.x, r.y, r.width, r.height}, "", "Selected");
        // An action's label is on the button itself, so the separate label and the switch are
        // skipped.
        if (row.kind == Row::Kind::Action) {
            if (GUI::Button(ControlRect(at, W, H), row.label, "Button")) Press(row);
            continue;
        }
        GUI::Label({r.x + 20 * sx, r.y, 560 * sx, r.height}, row.label, "Label");
        const Rect c = ControlRect(at, W, H);
        switch (row.kind) {
            case Row::Kind::Slider: {
                const float v = GUI::HorizontalSlider(c, *row.value, row.min, row.max);
                // Only a real change is passed on. Otherwise each drawn slider would apply the
                // settings and mark them unsaved on every pass.
                if (v != *row.value) {
                    *row.value = v;
                    Changed();
                }
                GUI::Label({c.x + c.width + 20 * sx, r.y, 150 * sx, r.height}, row.format ? row.format(*row.value) : "",
                           "Value");
                break;
            }
            case Row::Kind::Toggle:
                if (GUI::Button({c.x, c.y, 200 * sx, c.height}, *row.flag ? "On" : "Off", *row.flag ? "ToggleOn" : "ToggleOff"))
                    Press(row);
                break;
            case Row::Kind::Choice: {
                std::string name;
                for (size_t k = 0; k < row.choices.size(); ++k)
                    if (row.choices[k] == *row.choice) name = row.names[k];
                // A stored value that is not on the list is shown as its bare number, such as 75
                // for a cap of 75.
                if (name.empty()) name = std::to_string(*row.choice);
                if (GUI::Button({c.x, c.y, 60 * sx, c.height}, "<", "Button")) Step(row, -1);
                GUI::Label({c.x + 70 * sx, c.y, 200 * sx, c.height}, name, "ChoiceValue");
                if (GUI::Button({c.x + 280 * sx, c.y, 60 * sx, c.height}, ">", "Button")) Step(row, 1);
                break;
            }
            case Row::Kind::Action: break;
        }
    }
    // Drawn last and outside the loop, so the rows above have finished with the settings before
    // Close saves them.
    if (GUI::Button(BackRect(W, H), "Back", "Back")) Close();
}

REFLECT(SettingsPage, FIELDS(skin, open, section, rowSelected), METHODS(Close))
