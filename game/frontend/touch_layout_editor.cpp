/*
 * Lets the player move and scale the touch controls on a full-screen picture of the HUD. Show
 * opens the one editor of a world; from the next frame on, Update turns fingers, keys and the
 * gamepad into MoveBy and ScaleTo calls on the selected item, while OnGUI draws the result and
 * runs the toolbar. Both halves edit the shared TouchLayout directly and set dirty_, and Close
 * saves once if anything changed. OnGUI also decides where the toolbar stands, which the finger
 * handling reads to leave presses there alone.
 */
#include "game/frontend/touch_layout_editor.h"

#include "game/frontend/page_skin.h"
#include "game/player/desktop_controls.h"
#include "game/player/player_controller.h"

#include "engine/core/log.h"
#include "engine/gui/gui.h"
#include "engine/input/input.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

using engine::GUI;
using engine::Rect;
using engine::Vec2;

namespace {

// Pixels a second, at 1920x1080 figures, that a held key or a full stick moves the chosen
// item; and the scale a second that a held shoulder adds or takes.
constexpr float kMoveSpeed = 600, kScaleSpeed = 0.75f;
// A click of the toolbar's - or + button.
constexpr float kScaleStep = 0.1f;

// Indexed by item number, so the order must follow TouchLayout::Item; OnGUI takes entry 0 for the
// stick's area.
constexpr const char* kTitles[TouchLayout::kItemCount] = {"Stick area", "Fire", "Aim", "Crouch", "Memento", "Weapons"};

// Each axis has its own factor, so shapes stretch on a screen that is not 16:9. At 960x540 a box
// at x 400, y 250 lands at 200, 125.
Rect Scaled(float x, float y, float w, float h, int W, int H) {
    const float sx = static_cast<float>(W) / 1920.0f, sy = static_cast<float>(H) / 1080.0f;
    return {x * sx, y * sy, w * sx, h * sy};
}

// The smallest rectangle around both, including any gap between them.
Rect Union(const Rect& a, const Rect& b) {
    const float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    const float x1 = std::max(a.x + a.width, b.x + b.width), y1 = std::max(a.y + a.height, b.y + b.height);
    return {x0, y0, x1 - x0, y1 - y0};
}

// The picture an item is chosen by and outlined with.
Rect Picture(const TouchLayout::Rects& r, int item) {
    switch (item) {
        case TouchLayout::kStick: return r.stick;
        case TouchLayout::kFire: return r.fire;
        case TouchLayout::kAim: return r.aim;
        case TouchLayout::kCrouch: return r.crouch;
        case TouchLayout::kMemento: return r.memento;
        default: return Union(r.ammo, r.arrow);
    }
}

std::string Times(float v) {
    char text[16];
    std::snprintf(text, sizeof text, "%.2fx", static_cast<double>(v));
    return text;
}

}  // namespace

// Reuses an existing editor, so the item selected last time is still selected. A finger already
// down at this moment has no Began phase left to deliver, and with drag_ and pinch_ cleared it
// stays ignored until it is lifted.
TouchLayoutEditor& TouchLayoutEditor::Show(engine::World& world) {
    TouchLayoutEditor* editor = world.FindObjectOfType<TouchLayoutEditor>();
    if (!editor) editor = world.CreateObject("Touch layout")->AddComponent<TouchLayoutEditor>();
    editor->open = true;
    editor->drag_ = editor->pinch_ = {};
    editor->openedFrame_ = world.time.frameCount;
    return *editor;
}

bool TouchLayoutEditor::Holding(engine::World& world) {
    const TouchLayoutEditor* editor = world.FindObjectOfType<TouchLayoutEditor>();
    // The closing frame counts too, so a page that updates after the editor does not act on the
    // same key press.
    return editor && (editor->open || editor->closedFrame_ == world.time.frameCount);
}

bool TouchLayoutEditor::IsOpen(engine::World& world) {
    const TouchLayoutEditor* editor = world.FindObjectOfType<TouchLayoutEditor>();
    return editor && editor->open;
}

void TouchLayoutEditor::Start() {
    if (!skin) skin = world().assets.Get<engine::GUISkin>("TouchEditor");
    if (!hudSkin) hudSkin = world().assets.Get<engine::GUISkin>("PlayerHUD");
    // Names one missing skin, the editor's own first. Without it OnGUI draws nothing; without the
    // HUD's, only the HUD picture is left out.
    if (!skin || !hudSkin)
        engine::log::Warning("TouchLayoutEditor on " + gameObject().path() + ": no skin \"" +
                             (skin ? "PlayerHUD" : "TouchEditor") + "\"");
}

void TouchLayoutEditor::Close() {
    // A second call must not move closedFrame_ on, or Holding would stay true for a further frame.
    if (!open) return;
    open = false;
    closedFrame_ = world().time.frameCount;
    drag_ = pinch_ = {};
    if (dirty_) TouchLayout::Get().Save();
    dirty_ = false;
}

// ---------------------------------------------------------------- geometry

Rect TouchLayoutEditor::Bar(float x, float y, float w, float h, int W, int H) const {
    // The drop is added before scaling, so it is in 1080-high figures. Drawing and hit tests both
    // come through here and therefore agree on where the toolbar is.
    return Scaled(x, y + toolbarDrop_, w, h, W, H);
}
Rect TouchLayoutEditor::ToolbarRect(int W, int H) const { return Bar(400, 250, 1120, 230, W, H); }
Rect TouchLayoutEditor::SmallerRect(int W, int H) const { return Bar(430, 345, 70, 64, W, H); }
Rect TouchLayoutEditor::SliderRect(int W, int H) const { return Bar(520, 355, 600, 44, W, H); }
Rect TouchLayoutEditor::BiggerRect(int W, int H) const { return Bar(1140, 345, 70, 64, W, H); }
Rect TouchLayoutEditor::MirrorRect(int W, int H) const { return Bar(870, 265, 310, 64, W, H); }
Rect TouchLayoutEditor::ResetRect(int W, int H) const { return Bar(1200, 265, 140, 64, W, H); }
Rect TouchLayoutEditor::DoneRect(int W, int H) const { return Bar(1360, 265, 140, 64, W, H); }

int TouchLayoutEditor::ItemAt(Vec2 p, int W, int H) const {
    const TouchLayout::Rects r = TouchLayout::Get().Lay(W, H);
    // The buttons lie over the stick's area, and the top-most picture wins, as in play.
    for (int item : {TouchLayout::kMemento, TouchLayout::kFire, TouchLayout::kAim, TouchLayout::kCrouch})
        if (Picture(r, item).Contains(p)) return item;
    // Tested as two rectangles, not as the union that outlines them, so a press in a gap between
    // them can reach the stick's area.
    if (r.ammo.Contains(p) || r.arrow.Contains(p)) return TouchLayout::kWeapons;
    if (r.stick.Contains(p)) return TouchLayout::kStick;
    return -1;
}

// ---------------------------------------------------------------- changes

void TouchLayoutEditor::MoveBy(int item, Vec2 d) {
    // `d` comes in screen pixels and places are kept in 1920x1080 figures: on a screen 960 wide,
    // 10 pixels to the right add 20 to x, or take 20 off when the layout is mirrored.
    const int W = world().screen.width, H = world().screen.height;
    TouchLayout& layout = TouchLayout::Get();
    TouchLayout::Place& p = layout.places[item];
    // Stored unmirrored, so that the mirror shows the same arrangement the other way round.
    p.x += d.x * 1920.0f / static_cast<float>(W) * (layout.leftHanded ? -1.0f : 1.0f);
    p.y += d.y * 1080.0f / static_cast<float>(H);
    layout.Settle(static_cast<TouchLayout::Item>(item), W, H);
    dirty_ = true;
}

// Callers pass unchecked figures, such as a button step past the end or a wide pinch; the limits
// are applied here.
void TouchLayoutEditor::ScaleTo(int item, float scale) {
    TouchLayout& layout = TouchLayout::Get();
    layout.places[item].scale = std::clamp(scale, TouchLayout::kMinScale, TouchLayout::kMaxScale);
    layout.Settle(static_cast<TouchLayout::Item>(item), world().screen.width, world().screen.height);
    dirty_ = true;
}

// ---------------------------------------------------------------- touches, the mouse, keys

void TouchLayoutEditor::Update() {
    if (!open || openedFrame_ == world().time.frameCount) return;
    // Pointers go first, so the keys act on an item that a finger chose in this same frame.
    Pointers();
    if (open) Keys();
}

void TouchLayoutEditor::Pointers() {
    using engine::Input;
    using engine::TouchPhase;
    const int W = world().screen.width, H = world().screen.height;
    struct Contact {
        int id;
        Vec2 at;  // GUI pixels
        TouchPhase phase;
    };
    // The mouse is a finger here whenever the pointer is free to point (docs/controls.md).
    std::vector<Contact> contacts;
    for (const engine::Touch& t : Input::touches()) {
        // The desktop controls' own fingers: their keys would press the HUD's buttons that
        // the same keys move here.
        if (t.fingerId >= DesktopControls::kStickFinger && t.fingerId <= DesktopControls::kWeaponFinger) continue;
        // Touch positions count y from the bottom and the GUI from the top: at height 1080 a touch
        // at y 1000 becomes 80.
        contacts.push_back({t.fingerId, {t.position.x, static_cast<float>(H) - t.position.y}, t.phase});
    }
    const float scale = TouchLayout::Get().places[selected].scale;
    for (const Contact& c : contacts) {
        if (c.phase == TouchPhase::Began) {
            // The toolbar's own controls take their presses.
            if (ToolbarRect(W, H).Contains(c.at)) continue;
            if (drag_.id == -1) {
                // A finger beside every item moves nothing, but a second one pinches the
                // chosen item with it: a small button is pinched from around it.
                const int item = ItemAt(c.at, W, H);
                if (item >= 0) selected = item;
                drag_ = {c.id, c.at, item >= 0};
            } else if (pinch_.id == -1 && c.id != drag_.id) {
                pinch_ = {c.id, c.at, false};
                pinchFrom_ = glm::length(pinch_.at - drag_.at);
                scaleFrom_ = scale;
            }
            continue;
        }
        const bool lifted = c.phase == TouchPhase::Ended || c.phase == TouchPhase::Canceled;
        if (c.id == drag_.id) {
            if (lifted) {
                // The other finger of a pinch goes on dragging what it pinched.
                drag_ = pinch_;
                // The remaining finger may drag even if the first one went down beside every item.
                // With no pinch under way, drag_ has just become empty and this stays false.
                drag_.moves = pinch_.id != -1;
                pinch_ = {};
                continue;
            }
            // Moves by the step since the last contact. During a pinch the item stays put, but the
            // position below is still recorded, so dragging resumes without a jump when the second
            // finger lifts.
            if (pinch_.id == -1 && drag_.moves) MoveBy(selected, c.at - drag_.at);
            drag_.at = c.at;
        } else if (c.id == pinch_.id) {
            if (lifted) {
                pinch_ = {};
                continue;
            }
            pinch_.at = c.at;
        } else {
            // Fingers that went down on the toolbar, or as a third one, were never given a role
            // and end up here.
            continue;
        }
        // Worked out from the distance at the start, not from the last frame, so rounding does not
        // build up: fingers 200 apart that spread to 300 give 1.5 times scaleFrom_. A starting
        // distance of a pixel or less is refused, as the division would make the scale leap.
        if (pinch_.id != -1 && pinchFrom_ > 1) ScaleTo(selected, scaleFrom_ * glm::length(pinch_.at - drag_.at) / pinchFrom_);
    }
}

void TouchLayoutEditor::Keys() {
    using engine::GamepadAxis;
    using engine::GamepadButton;
    using engine::Input;
    using engine::Key;
    if (Input::GetKeyDown(Key::Escape) || Input::GetKeyDown(Key::Backspace) || Input::GetKeyDown(Key::Return) ||
        Input::GetButtonDown(GamepadButton::A) || Input::GetButtonDown(GamepadButton::B)) {
        Close();
        return;
    }
    const bool shift = Input::GetKey(Key::LeftShift) || Input::GetKey(Key::RightShift);
    const int n = TouchLayout::kItemCount;
    if ((Input::GetKeyDown(Key::Tab) && !shift) || Input::GetButtonDown(GamepadButton::Y)) selected = (selected + 1) % n;
    // Adds n first because -1 % n is -1 in C++, which would index before the arrays; from item 0
    // this gives n - 1.
    if ((Input::GetKeyDown(Key::Tab) && shift) || Input::GetButtonDown(GamepadButton::X)) selected = (selected + n - 1) % n;

    // Unscaled, so the speed does not depend on the game's time scale.
    const float dt = engine::Time::unscaledDeltaTime();
    Vec2 d{Input::GetAxis(GamepadAxis::LeftX), Input::GetAxis(GamepadAxis::LeftY)};
    // A dead zone on each axis: a resting stick that reads 0.15 must not creep the item along or
    // mark the layout as changed.
    if (std::fabs(d.x) < 0.2f) d.x = 0;
    if (std::fabs(d.y) < 0.2f) d.y = 0;
    auto held = [](Key a, Key b, GamepadButton pad) { return Input::GetKey(a) || Input::GetKey(b) || Input::GetButton(pad); };
    // Keys replace the stick's value instead of adding to it. With opposite keys held, the later
    // test wins: right over left, down over up.
    if (held(Key::LeftArrow, Key::A, GamepadButton::DPadLeft)) d.x = -1;
    if (held(Key::RightArrow, Key::D, GamepadButton::DPadRight)) d.x = 1;
    if (held(Key::UpArrow, Key::W, GamepadButton::DPadUp)) d.y = -1;
    if (held(Key::DownArrow, Key::S, GamepadButton::DPadDown)) d.y = 1;
    const int W = world().screen.width, H = world().screen.height;
    // MoveBy expects pixels and converts them back, so the speed is 600 figures a second on any
    // screen, or 12 in a frame of 0.02 seconds.
    if (d != Vec2(0, 0))
        MoveBy(selected, d * kMoveSpeed * dt * Vec2(static_cast<float>(W) / 1920.0f, static_cast<float>(H) / 1080.0f));

    float grow = 0;
    if (Input::GetKey(Key::Q) || Input::GetButton(GamepadButton::LeftShoulder)) grow -= 1;
    if (Input::GetKey(Key::E) || Input::GetButton(GamepadButton::RightShoulder)) grow += 1;
    // Holding both directions cancels to 0 and changes nothing. One direction for 0.02 seconds
    // alters the scale by 0.015.
    if (grow != 0) ScaleTo(selected, TouchLayout::Get().places[selected].scale + grow * kScaleSpeed * dt);
}

// ---------------------------------------------------------------- drawing

void TouchLayoutEditor::OnGUI() {
    if (!open || !skin) return;
    const int W = world().screen.width, H = world().screen.height;
    // Over everything but nothing: the backdrop shields the HUD's own touch rules and the
    // page, pause panel or menu under it.
    GUI::depth = 0;
    GUI::skin = skin.get();
    PageSkin::ScaleToScreen(*skin, H);
    GUI::Box({0, 0, static_cast<float>(W), static_cast<float>(H)}, "", "Backdrop");
    TouchLayout& layout = TouchLayout::Get();
    // Laid out before the toolbar runs, so a change made there shows in the picture at the next
    // draw.
    const TouchLayout::Rects r = layout.Lay(W, H);
    GUI::Box(r.stick, "", "Area");
    GUI::Label({r.stick.x, r.stick.y + r.stick.height * 0.86f, r.stick.width, r.stick.height * 0.1f}, kTitles[0], "ItemName");

    // The HUD as the player will see it, with the weapon in the hands when there is a player.
    std::string weapon = "M1 Garand", ammo = "8 / ∞";
    if (const PlayerController* p = FindObjectOfType<PlayerController>())
        if (p->currentGun) {
            weapon = p->currentGun->gameObject().name();
            ammo = std::to_string(p->currentGun->currentAmmoInMag) + " / ∞";
        }
    if (hudSkin) {
        GUI::skin = hudSkin.get();
        PlayerController::DrawLayout(r, weapon, ammo);
    }
    // GUI::skin is shared, so it has to be set back before the editor's own styles are named
    // again.
    GUI::skin = skin.get();
    const Rect chosen = Picture(r, selected);
    GUI::Box(chosen, "", "Chosen");

    // Out of the way of the chosen item (the stick's area is big and always in the way).
    const Rect upper = Scaled(400, 250, 1120, 230, W, H);
    // Compared with the upper place, not with ToolbarRect: once dropped, the toolbar would no
    // longer overlap the item and would jump back on the next draw.
    const bool under = selected != TouchLayout::kStick && chosen.x < upper.x + upper.width && upper.x < chosen.x + chosen.width &&
                       chosen.y < upper.y + upper.height && upper.y < chosen.y + chosen.height;
    // From 250 to 620, clear of the upper place, which ends at 480. Set before the toolbar is
    // drawn below; Pointers tests the same place in the next Update.
    toolbarDrop_ = under ? 370.0f : 0.0f;

    GUI::Box(ToolbarRect(W, H), "", "Toolbar");
    GUI::Label(Bar(430, 265, 420, 64, W, H), kTitles[selected], "Title");
    if (GUI::Button(MirrorRect(W, H), layout.leftHanded ? "Left-handed: On" : "Left-handed: Off",
                    layout.leftHanded ? "ToggleOn" : "ToggleOff")) {
        // The places need no change, since they are stored unmirrored.
        layout.leftHanded = !layout.leftHanded;
        dirty_ = true;
    }
    if (GUI::Button(ResetRect(W, H), "Reset", "Button")) {
        layout.Reset();
        dirty_ = true;
    }
    // Read after Reset, so the slider starts from the fresh value and does not write the old one
    // back.
    const float scale = layout.places[selected].scale;
    if (GUI::Button(SmallerRect(W, H), "-", "Button")) ScaleTo(selected, scale - kScaleStep);
    const float slid = GUI::HorizontalSlider(SliderRect(W, H), scale, TouchLayout::kMinScale, TouchLayout::kMaxScale);
    // Compared with the copy taken above. If - has just turned 1.0 into 0.9, the slider was still
    // given 1.0 and returns it untouched, so the button's change survives.
    if (slid != scale) ScaleTo(selected, slid);
    if (GUI::Button(BiggerRect(W, H), "+", "Button")) ScaleTo(selected, scale + kScaleStep);
    // Reads the layout again to show the value after this pass's changes and limits.
    GUI::Label(Bar(1230, 345, 140, 64, W, H), Times(layout.places[selected].scale), "Value");
    GUI::Label(Bar(400, 420, 1120, 44, W, H),
               "Drag to move, pinch or slide to scale.  Keys: Tab, arrows, Q / E.  Pad: Y, stick, shoulders.", "Hint");
    if (GUI::Button(DoneRect(W, H), "Done", "Done")) Close();
}

REFLECT(TouchLayoutEditor, FIELDS(skin, hudSkin, open, selected), METHODS(Close))
