// The HUD, drawn every GUI pass: the weapon area at the top right, the health and
// mental-health meters at the top left, the injury flash, the virtual stick, the crosshair,
// the sniper scope, and the column of buttons at the bottom right. The same pass reads the
// touches for the fire, aim and crouch buttons. Every size follows the screen in pixels:
// W ÷ 5 below is integer division, W / 5.0f real division, exactly as the sizes are defined.

#include "game/player/player_controller.h"

#include "engine/gui/gui.h"
#include "engine/input/input.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

using engine::GUI;
using engine::GUILayout;
using engine::Rect;
using engine::Vec2;

// The ammunition button's height for a screen W pixels wide: its picture is 4.854962 times
// as wide as high.
float AmmoButtonHeight(int W) { return static_cast<float>(W / 5) / 4.854962f; }

std::string AmmoText(const Gun& gun) { return std::to_string(gun.currentAmmoInMag) + " / ∞"; }

// A GUI rectangle in touch coordinates (origin at the bottom left).
Rect Flip(const Rect& r, int H) { return {r.x, static_cast<float>(H) - r.y - r.height, r.width, r.height}; }

bool IsWhite(const engine::Color& c) { return c.r == 1 && c.g == 1 && c.b == 1 && c.a == 1; }

// The touch buttons and the stick are drawn for touch screens: while keys, the mouse or a
// gamepad play they are hidden, and back on the next touch of the screen. Hidden, they answer
// only the desktop controls' own fingers (a bound key's press of the button), so that a mouse
// acting as a finger never presses a button it cannot see.
bool TouchHudShown() { return engine::Input::lastDevice() == engine::InputDevice::Touch; }

bool Answers(const engine::Touch& t, bool shown) { return shown || engine::Input::IsMadeTouch(t.fingerId); }

}  // namespace

Rect PlayerController::AmmoButton(int W, int H) { return TouchLayout::Get().Lay(W, H).ammo; }

Rect PlayerController::PickerButton(int i, int W, int H) const {
    int row = 0;
    for (int k = 0; k < static_cast<int>(possibleGuns.size()); ++k) {
        bool unlocked = k < static_cast<int>(gunsThatCanBeUsed.size()) && gunsThatCanBeUsed[k] && possibleGuns[k];
        if (k == i) {
            if (!unlocked) return {};
            return TouchLayout::Get().Lay(W, H).items[TouchLayout::kWeapons](TouchLayout::DefaultPickerRow(row, W));
        }
        if (unlocked) ++row;
    }
    return {};
}

void PlayerController::ComputeButtonRects() {
    const int W = world().screen.width, H = world().screen.height;
    // The HUD's own places (TouchLayout::Defaults), exactly, unless the player moved them.
    laidOut_ = TouchLayout::Get();
    hud_ = laidOut_.Lay(W, H);
    aimRect = hud_.aim;
    crouchRect = hud_.crouch;
    attackRect = hud_.fire;
    mementoRect = hud_.memento;
}

Vec2 PlayerController::StickPoint() const {
    const int W = world().screen.width, H = world().screen.height;
    const Vec2 usual{static_cast<float>(W) * 0.2f, static_cast<float>(H) * 0.3f};
    if (InStickArea(usual, H) && !OnButton(usual, H)) return usual;
    // The middle of the area, or else the first point of a grid over it that no button the
    // player put there covers: a thumb that went down on a button would press it instead.
    const Rect a = Flip(hud_.stick, H);
    const Vec2 middle{a.x + a.width * 0.5f, a.y + a.height * 0.5f};
    if (!OnButton(middle, H)) return middle;
    for (int i = 1; i < 8; ++i)
        for (int j = 1; j < 8; ++j) {
            const Vec2 p{a.x + a.width * static_cast<float>(i) / 8, a.y + a.height * static_cast<float>(j) / 8};
            if (!OnButton(p, H)) return p;
        }
    return middle;
}

// Touches off the top, the bottom or the left of the screen count with the edge they are
// nearest, as the halves of the screen did before the stick's area could move. (The desktop's
// look fingers live right of the screen, which is always outside the area.)
bool PlayerController::InStickArea(Vec2 p, int H) const {
    p.x = std::max(p.x, 0.0f);
    p.y = engine::Clamp(p.y, 0.0f, static_cast<float>(H - 1));
    return Flip(hud_.stick, H).Contains(p);
}

// Outside the area and off its edge: the middle column of the untouched layout belongs to
// neither side.
bool PlayerController::OutsideStickArea(Vec2 p, int H) const {
    p.x = std::max(p.x, 0.0f);
    p.y = engine::Clamp(p.y, 0.0f, static_cast<float>(H - 1));
    const Rect a = Flip(hud_.stick, H);
    return p.x < a.x || p.x > a.x + a.width || p.y < a.y || p.y > a.y + a.height;
}

bool PlayerController::OnButton(Vec2 p, int H) const {
    for (const Rect* r : {&attackRect, &aimRect, &crouchRect, &mementoRect, &hud_.ammo, &hud_.arrow})
        if (Flip(*r, H).Contains(p)) return true;
    return false;
}

void PlayerController::SizeWeaponStyles() {
    if (!skin) return;
    const int W = world().screen.width;
    // The weapon styles stand at custom positions 16 to 19: their text sits a fifth of the
    // ammunition button's height down and is a third of it high.
    // A counter the player scaled scales its text with it.
    const TouchLayout::Map& m = hud_.items[TouchLayout::kWeapons];
    const float scale = m.identity ? 1.0f : m.sy;
    const float offset = AmmoButtonHeight(W) / 5 * scale;
    const int fontSize = static_cast<int>(std::nearbyint(static_cast<float>(W) / 5.0f / 4.854962f / 3 * scale));  // halves to even
    for (int i = 16; i <= 19 && i < static_cast<int>(skin->customStyles.size()); ++i) {
        engine::GUIStyle& s = skin->customStyle(i);
        s.contentOffset = {0, offset};
        s.fontSize = fontSize;
    }
}

void PlayerController::Swapsies() { guiMental = IsWhite(guiMental) ? engine::Color{0.5f, 0.5f, 0.5f, 1} : engine::Color{1, 1, 1, 1}; }

std::string PlayerController::handsControllerName() const { return handAnim ? handAnim->controllerName() : std::string(); }

void PlayerController::OnGUI() {
    FollowScreenSize();
    const int W = world().screen.width, H = world().screen.height;
    GUI::color = guiCol;
    GUI::skin = skin.get();
    GUI::depth = 1;
    if (dead) return;
    DrawWeaponArea(W, H);
    DrawMeters(H);
    if (injuryOpac > 0) {
        GUI::color.a = injuryOpac;
        GUI::DrawTexture({0, 0, static_cast<float>(W), static_cast<float>(H)}, injury);
    }
    GUI::color = guiCol;
    if (moveSpeed > 0 && TouchHudShown()) {
        // Off screen while no finger holds the stick.
        GUI::Box({xMovePosTemp - analogueSize * 0.5f, yMovePosTemp - analogueSize * 0.5f, analogueSize, analogueSize}, "",
                 "AnalogueBG");
        GUI::Box({xMovePos - miniAnalogueSize * 0.5f, yMovePos - miniAnalogueSize * 0.5f, miniAnalogueSize,
                  miniAnalogueSize},
                 "", "AnalogueStick");
    }
    GUI::Box({static_cast<float>(W / 2 - H / 30), static_cast<float>(H / 2 - H / 30), static_cast<float>(H / 15),
              static_cast<float>(H / 15)},
             "", "Crosshair");
    if (aimingDownSight)
        GUI::DrawTexture({0, static_cast<float>(H / 2 - W / 2), static_cast<float>(W), static_cast<float>(W)}, zoomTexture);
    DrawButtons(W, H);
    GUI::color = guiCol;
    ApplyTouchRules(W, H);
}

void PlayerController::DrawWeaponArea(int W, int H) {
    (void)H;  // the counter's rectangles are laid out with the rest of the HUD
    const float b = AmmoButtonHeight(W);
    const std::string controller = handsControllerName();
    if (changingWeapons) {
        // The picker: one button per unlocked weapon, no gaps for locked ones, no cancel.
        const TouchLayout::Map& m = hud_.items[TouchLayout::kWeapons];
        GUILayout::BeginArea(m(TouchLayout::DefaultWeaponArea(W)));
        for (size_t i = 0; i < possibleGuns.size(); ++i) {
            Gun* gun = possibleGuns[i].get();
            if (!gun || i >= gunsThatCanBeUsed.size() || !gunsThatCanBeUsed[i]) continue;
            if (GUILayout::Button(AmmoText(*gun), gun->gameObject().name(), GUILayout::Height(m.identity ? b : b * m.sy)))
                ChangeWeapon(static_cast<int>(i));
        }
        GUILayout::EndArea();
        return;
    }
    if (controller.find("Intro") != std::string::npos || !currentGun) return;
    bool pressed = GUI::Button(hud_.ammo, AmmoText(*currentGun), currentGun->gameObject().name());
    if (!pressed) pressed = GUI::Button(hud_.arrow, "", "DownArrow");
    // Carrying a body the picker stays shut.
    if (pressed && controller != "CarryingBody") changingWeapons = true;
}

void PlayerController::DrawMeters(int H) {
    (void)H;
    DrawMeterBoxes(hud_, healthBarLength, mentalHealthBarLength, maxHealthBarLength, healthBarheight, healthCol, mentalCol,
                   guiCol);
}

void PlayerController::DrawMeterBoxes(const TouchLayout::Rects& r, float health, float mental, float full, float height,
                                      engine::Color healthTint, engine::Color mentalTint, engine::Color neutral) {
    const int H = r.H;
    const float icon = static_cast<float>(H / 12), left = static_cast<float>(H / 10);
    const float barX = static_cast<float>(H / 12) * 1.25f + left;
    // Left-handed, the meters mirror with the buttons: the bars fill from the icon outward.
    GUI::color = healthTint;
    GUI::Box(r.Side({left, 0, icon, icon}), "", "HealthIcon");
    GUI::Box(r.Side({barX, static_cast<float>(H / 48), health, height}), "", "HealthBar");
    GUI::color = neutral;
    // The empty bar is drawn over the full one: its picture is the frame and the gap.
    GUI::Box(r.Side({barX, static_cast<float>(H / 48), full, height}), "", "HealthBack");

    const Rect brain = r.Side({left, icon, left, left / 0.8495212f});
    GUI::Box(brain, "", "MentalHealthIcon");
    GUI::color = mentalTint;
    GUI::Box(brain, "", "MentalHealthIconGear");
    GUI::Box(r.Side({barX, static_cast<float>(H / 9), mental, height}), "", "HealthBar");
    GUI::color = neutral;
    GUI::Box(r.Side({barX, static_cast<float>(H / 9), full, height}), "", "HealthBack");
}

void PlayerController::DrawLayout(const TouchLayout::Rects& r, const std::string& weapon, const std::string& ammo) {
    const int W = r.W, H = r.H;
    const engine::Color neutral = GUI::color;
    const float full = static_cast<float>(W / 4), height = static_cast<float>(H / 24);
    DrawMeterBoxes(r, full, full, full, height, {0, 1, 0, 1}, {0, 1, 0, 1}, neutral);
    GUI::color = neutral;
    GUI::Box(r.ammo, ammo, weapon);
    GUI::Box(r.arrow, "", "DownArrow");
    // The stick as a thumb holds it in the middle of its area, where keys and pads put it.
    const float base = static_cast<float>(H / 5), knob = base * 0.75f;
    const Vec2 c{r.stick.x + r.stick.width * 0.5f, r.stick.y + r.stick.height * 0.5f};
    GUI::Box({c.x - base * 0.5f, c.y - base * 0.5f, base, base}, "", "AnalogueBG");
    GUI::Box({c.x - knob * 0.5f, c.y - knob * 0.5f, knob, knob}, "", "AnalogueStick");
    GUI::Box({static_cast<float>(W / 2 - H / 30), static_cast<float>(H / 2 - H / 30), static_cast<float>(H / 15),
              static_cast<float>(H / 15)},
             "", "Crosshair");
    GUI::Box(r.fire, "", "Fire");
    GUI::Box(r.crouch, "", "Stand");
    GUI::Box(r.aim, "", "Aim");
    GUI::Box(r.memento, "", "Brain");
}

void PlayerController::DrawButtons(int W, int H) {
    (void)W;
    if (!TouchHudShown()) {
        // Fire, aim and crouch act as a finger goes down (the touch rules); the memento's
        // click is a bound key's tap, down and up inside.
        const Rect memento = Flip(mementoRect, H);
        for (const engine::Touch& t : engine::Input::touches())
            if (t.phase == engine::TouchPhase::Ended && Answers(t, false) && memento.Contains(t.position) &&
                !GUI::Shielded(t.position) && !(handAnim && handAnim->GetBool("InWater")))
                SwapMemento();
        return;
    }
    GUI::Button(attackRect, "", "Fire");  // firing follows the touch rules, not the click
    // A finger has already toggled these when it went down (the touch rules), so its click on
    // release is not counted again: one tap toggles once. A click of a pointer that is not a
    // touch (the mouse when it does not act as a finger) toggles on release instead.
    if (GUI::Button(crouchRect, "", crouching ? "Crouch" : "Stand") && !TouchEndedInside(crouchRect, H)) SwapCrouch();
    if (GUI::Button(aimRect, "", "Aim") && !TouchEndedInside(aimRect, H)) SwapAim();
    // Blinks white and grey at 30 or less, an absolute threshold whatever maxMentalHealth is.
    GUI::color = mentalHealth <= 30 ? guiMental : guiCol;
    if (GUI::Button(mementoRect, "", "Brain") && !(handAnim && handAnim->GetBool("InWater"))) SwapMemento();
}

bool PlayerController::TouchEndedInside(const Rect& r, int H) const {
    const Rect flipped = Flip(r, H);
    for (const engine::Touch& t : engine::Input::touches())
        if (t.phase == engine::TouchPhase::Ended && flipped.Contains(t.position)) return true;
    return false;
}

void PlayerController::ApplyTouchRules(int W, int H) {
    using engine::TouchPhase;
    const Rect fire = Flip(attackRect, H), aim = Flip(aimRect, H), crouch = Flip(crouchRect, H);
    const Rect screen{0, 0, static_cast<float>(W), static_cast<float>(H)};
    const bool shown = TouchHudShown();
    for (const engine::Touch& t : engine::Input::touches()) {
        // A press on a veil above the HUD (a card, the loading screen) is the veil's.
        const bool began = t.phase == TouchPhase::Began && !GUI::Shielded(t.position) && Answers(t, shown);
        if (began && fire.Contains(t.position)) PressFire();
        if (began && aim.Contains(t.position)) SwapAim();
        if (began && crouch.Contains(t.position)) SwapCrouch();
        // Any touch that ends in the look's part of the screen (the right half, unless the
        // layout moved the stick's area) stops firing, a look drag included, and so does one
        // that ends on the fire button wherever the player put it.
        if (t.phase == TouchPhase::Ended &&
            ((screen.Contains(t.position) && !InStickArea(t.position, H)) || fire.Contains(t.position)))
            ReleaseFire();
    }
}
