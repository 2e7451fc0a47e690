#pragma once
// The settings page's list of bindings, opened from its Controls section ("Keys and buttons"):
// every action of ControlBindings with its two keyboard-and-mouse slots and its gamepad slot.
// Choosing a slot (a tap or click, or Return / A on the selected one) waits for the next key,
// mouse button, wheel click or gamepad button (trigger) the slot takes: Escape or the pad's
// Back cancels, Clear (or Backspace / X on a selected slot) empties it. A binding that another
// action also uses is tinted on both rows and named under the list. Drawn in the settings
// page's pass with its skin, at 1920x1080 figures scaled to the screen; the page hands it its
// frames while it is open. Changes act at once and are written to the settings store as it
// closes.

#include "game/frontend/held_direction.h"

#include "engine/core/world.h"
#include "engine/gui/rect.h"
#include "engine/input/binding.h"

#include <cstddef>

class BindingsPage {
public:
    static constexpr int kVisibleRows = 10;

    bool open = false;
    // The selection: an action's row and one of its slots (ControlBindings::Slot), or, with
    // `row` one past the last action, the buttons under the list (0 reset, 1 back).
    int row = 0;
    int column = 0;
    int firstRow = 0;  // the first action shown

    void Open(engine::World& world);
    // Written to the settings store when anything changed.
    void Close();
    // Keys, buttons and the capture; not in the frame it opened.
    void Update(engine::World& world);
    void OnGUI(engine::World& world);

    // Waiting for the input of a slot, from the next frame on.
    bool capturing() const { return captureAction_ >= 0; }
    void StartCapture(int action, int slot, int frame);
    void CancelCapture() { captureAction_ = -1; }
    void ResetAll();
    // Selects a slot (or the buttons under the list) and scrolls it into view.
    void Select(int r, int c);

    int actionCount() const;
    engine::Rect SlotRect(int action, int slot, int W, int H) const;  // nothing while scrolled away
    engine::Rect ResetRect(int W, int H) const;
    engine::Rect BackRect(int W, int H) const;
    engine::Rect ClearRect(int W, int H) const;   // the capture prompt's
    engine::Rect CancelRect(int W, int H) const;
    engine::Rect ScrollRect(int direction, int W, int H) const;  // -1 up, 1 down

private:
    void Navigate();
    void Capture(engine::World& world);
    void Captured(const engine::Binding& b);
    void Scroll(int by);
    void Clear(int action, int slot);

    int openedFrame_ = -1;
    int captureAction_ = -1, captureSlot_ = 0, captureFrame_ = -1;
    float triggerBefore_[2] = {0, 0};  // the triggers when the capture began: a press must cross
    bool ignoreClicks_ = false;        // the mouse press that ended a capture clicks nothing
    bool dirty_ = false;
    HeldDirection held_;
};
