/*
 * Edits the table in DesktopControls::bindings from two sides: Update reads keys, pad and wheel,
 * while OnGUI draws the list and handles its clicks. captureAction_ decides who gets the input:
 * below zero it moves the selection, otherwise Capture polls the devices until an answer, a cancel
 * or a clear sets it back to -1. Both ways of choosing a slot go through StartCapture, and both
 * ways of clearing one through Clear. Each edit sets dirty_, which Close turns into a single save.
 */
#include "game/frontend/bindings_page.h"

#include "game/player/control_bindings.h"

#include "engine/core/component.h"
#include "engine/gui/gui.h"
#include "engine/input/desktop_touches.h"
#include "engine/input/input.h"

#include <algorithm>
#include <cmath>

using engine::Binding;
using engine::GamepadAxis;
using engine::GamepadButton;
using engine::GUI;
using engine::Input;
using engine::Key;
using engine::Rect;

namespace {

// Figures at 1920x1080, scaled to the screen.
constexpr float kTop = 250, kPitch = 56, kHeight = 50;
constexpr float kLabelX = 310, kLabelWidth = 400;
// The columns stand 270 apart, so a slot 250 wide leaves a gap of 20: the first ends at 970 and
// the second starts at 990.
constexpr float kSlotX[ControlBindings::kSlotCount] = {720, 990, 1260};
constexpr float kSlotWidth = 250;
constexpr float kTriggerPressed = 0.5f;
const engine::Color kConflictTint{1, 0.55f, 0.5f, 1};

// Width and height scale separately, so the page fills any screen shape and stretches when it is
// not 16:9. At 1280x720 both factors are 2/3, and a slot at x 720, 250 wide, lands at 480, about
// 167 wide.
Rect Scaled(float x, float y, float w, float h, int W, int H) {
    const float sx = static_cast<float>(W) / 1920.0f, sy = static_cast<float>(H) / 1080.0f;
    return {x * sx, y * sy, w * sx, h * sy};
}

// Indexed by slot number, so the order must match the slots of ControlBindings.
const char* kSlotNames[ControlBindings::kSlotCount] = {"first key or button", "second key or button", "gamepad button"};

}  // namespace

int BindingsPage::actionCount() const { return static_cast<int>(ControlBindings::Actions().size()); }

void BindingsPage::Open(engine::World& world) {
    open = true;
    // Update skips this frame, so the press that opened the page cannot also choose or close
    // something in it.
    openedFrame_ = world.time.frameCount;
    row = 0, column = 0, firstRow = 0;
    captureAction_ = -1;
    held_.Reset();
    ignoreClicks_ = false;
    world.Service<engine::DesktopTouches>();  // the wheel's clicks reach it from now on
}

void BindingsPage::Close() {
    if (!open) return;
    open = false;
    captureAction_ = -1;
    // One save covers all edits of the visit, and a visit without edits writes nothing.
    if (dirty_) ControlBindings::Save();
    dirty_ = false;
}

void BindingsPage::StartCapture(int action, int slot, int frame) {
    if (action < 0 || action >= actionCount()) return;
    // A fixed pad control cannot be rebound. It is drawn as plain text, but the selection can
    // still stand on it and Return would arrive here.
    if (slot == ControlBindings::kPad && ControlBindings::Actions()[static_cast<size_t>(action)].fixedPad) return;
    Select(action, slot);
    captureAction_ = action, captureSlot_ = slot, captureFrame_ = frame;
    // The levels at the start are the baseline for spotting a new pull. A trigger already held at
    // 0.8 does not count; it must first drop below 0.5 and then reach it again.
    triggerBefore_[0] = Input::GetAxis(GamepadAxis::LeftTrigger);
    triggerBefore_[1] = Input::GetAxis(GamepadAxis::RightTrigger);
}

void BindingsPage::ResetAll() {
    ControlBindings::Reset();
    dirty_ = true;
}

void BindingsPage::Clear(int action, int slot) {
    if (action < 0 || action >= actionCount()) return;
    // Emptying is put to the same test as a new binding, so a slot that does not accept an empty
    // one keeps what it has.
    if (!ControlBindings::Accepts(static_cast<size_t>(action), slot, Binding{})) return;
    ControlBindings::At(DesktopControls::bindings, static_cast<size_t>(action), slot) = {};
    dirty_ = true;
}

void BindingsPage::Captured(const Binding& b) {
    const auto action = static_cast<size_t>(captureAction_);
    // The capture ends before the answer is judged: a refused input closes the prompt and leaves
    // the old binding in place.
    captureAction_ = -1;
    if (!ControlBindings::Accepts(action, captureSlot_, b)) return;
    ControlBindings::Bind(DesktopControls::bindings, action, captureSlot_, b);
    dirty_ = true;
}

void BindingsPage::Select(int r, int c) {
    row = std::clamp(r, 0, actionCount());
    // The button row has two columns, so coming down from the gamepad slot, column 2, lands on
    // column 1, Back.
    column = std::clamp(c, 0, row == actionCount() ? 1 : ControlBindings::kSlotCount - 1);
    if (row < actionCount()) {
        if (row < firstRow) firstRow = row;
        // Scrolls just far enough to make the row the last one shown: with firstRow 0, selecting
        // row 10 gives 10 - 10 + 1 = 1, so rows 1 to 10 are visible.
        if (row >= firstRow + kVisibleRows) firstRow = row - kVisibleRows + 1;
    }
}

// With 14 actions firstRow stops at 4; with ten or fewer it stays 0. The selection does not move
// along and may scroll out of view until the next Select brings it back.
void BindingsPage::Scroll(int by) { firstRow = std::clamp(firstRow + by, 0, std::max(0, actionCount() - kVisibleRows)); }

// ---------------------------------------------------------------- geometry

Rect BindingsPage::SlotRect(int action, int slot, int W, int H) const {
    const int at = action - firstRow;
    if (at < 0 || at >= kVisibleRows || slot < 0 || slot >= ControlBindings::kSlotCount) return {};
    return Scaled(kSlotX[slot], kTop + static_cast<float>(at) * kPitch, kSlotWidth, kHeight, W, H);
}
Rect BindingsPage::ResetRect(int W, int H) const { return Scaled(560, 890, 380, 88, W, H); }
Rect BindingsPage::BackRect(int W, int H) const { return Scaled(980, 890, 380, 88, W, H); }
Rect BindingsPage::ClearRect(int W, int H) const { return Scaled(640, 600, 300, 80, W, H); }
Rect BindingsPage::CancelRect(int W, int H) const { return Scaled(980, 600, 300, 80, W, H); }
Rect BindingsPage::ScrollRect(int direction, int W, int H) const {
    // The down arrow lines up with the last visible row: 250 + 56 * 9 = 754.
    return Scaled(1540, direction < 0 ? kTop : kTop + kPitch * (kVisibleRows - 1), 70, kHeight, W, H);
}

// ---------------------------------------------------------------- keys, buttons and capture

void BindingsPage::Update(engine::World& world) {
    if (!open) return;
    // The frame of the release still counts as part of the ignored press, so a click completed by
    // letting go is dropped too.
    if (ignoreClicks_ && !Input::GetMouseButton(0) && !Input::GetMouseButtonUp(0)) ignoreClicks_ = false;
    if (world.time.frameCount == openedFrame_) return;
    // While a slot waits, the arrows, Return and the wheel are possible answers, so they must not
    // also move or scroll the list.
    if (capturing()) {
        Capture(world);
        return;
    }
    // The wheel scrolls the list.
    if (auto* desktop = world.FindService<engine::DesktopTouches>(); desktop && desktop->wheel() != 0)
        Scroll(desktop->wheel() > 0 ? -1 : 1);
    Navigate();
}

void BindingsPage::Capture(engine::World& world) {
    // The press that asked for the capture is not its answer.
    if (world.time.frameCount == captureFrame_) return;
    // Tested before either kind of slot is polled, so these two cancel any capture and can never
    // be bound here.
    if (Input::GetKeyDown(Key::Escape) || Input::GetButtonDown(GamepadButton::Back)) {
        captureAction_ = -1;
        return;
    }
    const int W = world.screen.width, H = world.screen.height;
    if (captureSlot_ == ControlBindings::kPad) {
        for (int b = 1; b < static_cast<int>(GamepadButton::Count); ++b) {
            const auto button = static_cast<GamepadButton>(b);
            if (button != GamepadButton::Back && Input::GetButtonDown(button)) return Captured(Binding::Of(button));
        }
        // Triggers are read as levels, not presses, so a pull is recognised by crossing the
        // threshold between two frames.
        const GamepadAxis triggers[2] = {GamepadAxis::LeftTrigger, GamepadAxis::RightTrigger};
        for (int i = 0; i < 2; ++i) {
            const float v = Input::GetAxis(triggers[i]);
            if (v >= kTriggerPressed && triggerBefore_[i] < kTriggerPressed) return Captured(Binding::Trigger(triggers[i]));
            triggerBefore_[i] = v;
        }
        // A gamepad slot goes no further: keys, mouse and wheel cannot fill it, just as pad input
        // cannot fill the other two.
        return;
    }
    for (int k = 1; k < static_cast<int>(Key::Count); ++k) {
        const auto key = static_cast<Key>(k);
        if (key != Key::Escape && Input::GetKeyDown(key)) return Captured(Binding::Of(key));
    }
    if (ControlBindings::Actions()[static_cast<size_t>(captureAction_)].keysOnly) return;
    const engine::Vec2 m = Input::mousePosition();
    // The mouse's y counts up from the bottom while the rectangles count down from the top: on a
    // screen 1080 high, a y of 440 becomes 640, inside the Clear button's 600 to 680.
    const engine::Vec2 at{m.x, static_cast<float>(H) - m.y};
    for (int b = 0; b < 3; ++b) {
        if (!Input::GetMouseButtonDown(b)) continue;
        // The prompt's own buttons take their clicks.
        if (b == 0 && (ClearRect(W, H).Contains(at) || CancelRect(W, H).Contains(at))) continue;
        // Without this the same left press could also click whatever slot or button lies under the
        // pointer once the prompt is gone.
        if (b == 0) ignoreClicks_ = true;
        return Captured(Binding::Mouse(b));
    }
    // Just the direction is bound, however far the wheel turned.
    if (auto* desktop = world.FindService<engine::DesktopTouches>(); desktop && desktop->wheel() != 0)
        Captured(Binding::Wheel(desktop->wheel() > 0 ? 1 : -1));
}

void BindingsPage::Navigate() {
    if (Input::GetKeyDown(Key::Escape) || Input::GetButtonDown(GamepadButton::B)) {
        Close();
        return;
    }
    const int direction = held_.Step();
    const bool act = direction != 0;
    if (act) {
        // Rows wrap around through the buttons under the list: with 14 actions, up from row 0 goes
        // to row 14, and down from there returns to 0. Columns do not wrap, as Select clamps them.
        if (direction == -2) Select(row <= 0 ? actionCount() : row - 1, column);
        if (direction == 2) Select(row >= actionCount() ? 0 : row + 1, column);
        if (direction == -1 || direction == 1) Select(row, column + direction);
    }
    // Handed to StartCapture so that Capture skips this frame; otherwise the Return or A pressed
    // here would become the binding.
    const int frame = engine::Time::frameCount();
    if (Input::GetKeyDown(Key::Return) || Input::GetButtonDown(GamepadButton::A)) {
        if (row == actionCount())
            column == 0 ? ResetAll() : Close();
        else
            StartCapture(row, column, frame);
    }
    if ((Input::GetKeyDown(Key::Backspace) || Input::GetButtonDown(GamepadButton::X)) && row < actionCount())
        Clear(row, column);
}

// ---------------------------------------------------------------- drawing

void BindingsPage::OnGUI(engine::World& world) {
    if (!open) return;
    const int W = world.screen.width, H = world.screen.height;
    const int frame = world.time.frameCount;
    // Taken once for the whole pass. A click that starts a capture below leaves the remaining
    // slots drawn as buttons, while the prompt, which asks capturing() afresh, already appears at
    // the end of the same pass.
    const bool clickable = !capturing() && !ignoreClicks_;
    const float sx = static_cast<float>(W) / 1920.0f;
    GUI::Label(Scaled(280, 80, 1360, 80, W, H), "Keys and buttons", "Title");
    GUI::Label(Scaled(kLabelX, 180, kLabelWidth, 56, W, H), "Action", "Value");
    GUI::Label(Scaled(kSlotX[0], 180, kSlotWidth * 2 + 20, 56, W, H), "Keyboard and mouse", "Value");
    GUI::Label(Scaled(kSlotX[2], 180, kSlotWidth, 56, W, H), "Gamepad", "Value");

    const DesktopControls::Actions& bound = DesktopControls::bindings;
    const auto& actions = ControlBindings::Actions();
    std::string selectedConflicts;
    for (int i = firstRow; i < std::min(actionCount(), firstRow + kVisibleRows); ++i) {
        const auto a = static_cast<size_t>(i);
        const Rect label = Scaled(kLabelX - 20, kTop + static_cast<float>(i - firstRow) * kPitch, 1240, kHeight, W, H);
        if (i == row) GUI::Box(label, "", "Selected");
        bool conflicted = false;
        for (int s = 0; s < ControlBindings::kSlotCount; ++s) {
            const Rect r = SlotRect(i, s, W, H);
            const engine::Color before = GUI::color;
            // Skipped before any tinting: a fixed control is left out of the conflict check for
            // its own row.
            if (s == ControlBindings::kPad && actions[a].fixedPad) {
                GUI::Label(r, actions[a].fixedPad, "ChoiceValue");
                continue;
            }
            const std::vector<size_t> others = ControlBindings::Conflicts(bound, a, s);
            if (!others.empty()) {
                conflicted = true;
                GUI::color = kConflictTint;
                if (i == row && s == column) {
                    // Reads like the slot's label, then "also:" and the other actions' names
                    // separated by commas.
                    selectedConflicts = ControlBindings::At(bound, a, s).Label() + " also:";
                    for (size_t k = 0; k < others.size(); ++k)
                        selectedConflicts += std::string(k ? ", " : " ") + actions[others[k]].name;
                }
            }
            const bool waiting = capturing() && captureAction_ == i && captureSlot_ == s;
            std::string text = waiting ? "..." : ControlBindings::At(bound, a, s).Label();
            if (s == ControlBindings::kPad && text.starts_with("Pad ")) text.erase(0, 4);  // the column says so
            const char* style = (i == row && s == column) || waiting ? "ToggleOn" : "Button";
            if (clickable) {
                if (GUI::Button(r, text, style)) StartCapture(i, s, frame);
            } else {
                GUI::Box(r, text, style);
            }
            // The tint is global to the GUI, so it is put back before the next slot is drawn.
            GUI::color = before;
        }
        const engine::Color before = GUI::color;
        // One shared slot is enough to tint the action's name.
        if (conflicted) GUI::color = kConflictTint;
        GUI::Label({label.x + 20 * sx, label.y, kLabelWidth * sx, label.height}, actions[a].name, "Label");
        GUI::color = before;
    }
    // Each click moves half a page, five rows, and an arrow is drawn only while there is something
    // to scroll to on its side.
    if (firstRow > 0 && clickable && GUI::Button(ScrollRect(-1, W, H), "\u25b2", "Button")) Scroll(-kVisibleRows / 2);
    if (firstRow + kVisibleRows < actionCount() && clickable && GUI::Button(ScrollRect(1, W, H), "\u25bc", "Button"))
        Scroll(kVisibleRows / 2);
    // Under the list: what the selected slot shares, else what the keys do here.
    const Rect note = Scaled(kLabelX, kTop + kPitch * kVisibleRows + 10, 1240, 50, W, H);
    const engine::Color before = GUI::color;
    if (!selectedConflicts.empty()) {
        GUI::color = kConflictTint;
        GUI::Label(note, selectedConflicts, "Value");
    } else {
        GUI::color.a *= 0.6f;
        GUI::Label(note, "Return or A: change    Backspace or X: clear    Escape or B: back", "Value");
    }
    GUI::color = before;
    const bool onButtons = row == actionCount();
    // The button call comes first so that it is drawn even when clicks are ignored; with the
    // operands swapped it would vanish during a capture.
    if (GUI::Button(ResetRect(W, H), "Reset to defaults", onButtons && column == 0 ? "ToggleOn" : "Button") && clickable)
        ResetAll();
    if (GUI::Button(BackRect(W, H), "Back", onButtons && column == 1 ? "TabChosen" : "Back") && clickable) Close();

    // Also ends the pass after Close above, which drops any capture.
    if (!capturing()) return;
    const auto& action = actions[static_cast<size_t>(captureAction_)];
    GUI::Box({0, 0, static_cast<float>(W), static_cast<float>(H)}, "", "Veil");
    GUI::Box(Scaled(560, 380, 800, 330, W, H), "", "Panel");
    GUI::Box(Scaled(560, 380, 800, 330, W, H), "", "Panel");
    const std::string what = captureSlot_ == ControlBindings::kPad ? "Press a gamepad button or trigger"
                             : action.keysOnly                      ? "Press a key"
                                                                    : "Press a key, a mouse button or the wheel";
    GUI::Label(Scaled(600, 400, 720, 70, W, H), std::string(action.name) + ": " + kSlotNames[captureSlot_], "Label");
    GUI::Label(Scaled(600, 470, 720, 60, W, H), what, "Value");
    GUI::Label(Scaled(600, 525, 720, 60, W, H), captureSlot_ == ControlBindings::kPad ? "Back cancels" : "Escape cancels",
               "Value");
    // Buttons for those with nothing to press: the mouse's left button over them, or a finger.
    if (GUI::Button(ClearRect(W, H), "Clear", "Button")) {
        // Must run before captureAction_ is reset, as it needs the index. Capture leaves left
        // clicks on this button alone, so they arrive here instead of being bound.
        Clear(captureAction_, captureSlot_);
        captureAction_ = -1;
    } else if (GUI::Button(CancelRect(W, H), "Cancel", "Button")) {
        captureAction_ = -1;
    }
}
