// The HUD, drawn every GUI pass: the weapon area at the top right, the health and
// mental-health meters at the top left, the injury flash, the virtual stick, the crosshair,
// the sniper scope, and the column of buttons at the bottom right. The same pass reads the
// touches for the fire, aim and crouch buttons. Every size follows the screen in pixels:
// W ÷ 5 below is integer division, W / 5.0f real division, exactly as the sizes are defined.

#include "game/player/player_controller.h"

#include "engine/gui/gui.h"
#include "engine/input/input.h"

#include <cmath>
#include <string>

namespace {

using engine::GUI;
using engine::GUILayout;
using engine::Rect;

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

Rect PlayerController::AmmoButton(int W, int H) {
    (void)H;
    return {static_cast<float>(W - W / 5), 0, static_cast<float>(W / 5), AmmoButtonHeight(W)};
}

Rect PlayerController::PickerButton(int i, int W, int H) const {
    (void)H;
    int row = 0;
    for (int k = 0; k < static_cast<int>(possibleGuns.size()); ++k) {
        bool unlocked = k < static_cast<int>(gunsThatCanBeUsed.size()) && gunsThatCanBeUsed[k] && possibleGuns[k];
        if (k == i) {
            if (!unlocked) return {};
            float b = AmmoButtonHeight(W);
            return {static_cast<float>(W - W / 5), static_cast<float>(row) * b, static_cast<float>(W / 5), b};
        }
        if (unlocked) ++row;
    }
    return {};
}

void PlayerController::ComputeButtonRects() {
    const int W = world().screen.width, H = world().screen.height;
    // A square of a tenth of the width in the bottom-right corner, inset by an eightieth.
    const float side = static_cast<float>(W / 10), inset = static_cast<float>(W / 80);
    aimRect = {static_cast<float>(W) - side - inset, static_cast<float>(H) - side - inset, side, side};
    crouchRect = {aimRect.x - aimRect.width * 1.2f, aimRect.y, aimRect.width, aimRect.height};
    attackRect = {aimRect.x, aimRect.y - aimRect.height * 1.2f, aimRect.width, aimRect.height};
    mementoRect = {aimRect.x, attackRect.y - aimRect.height * 1.2f, aimRect.width, aimRect.height};
}

void PlayerController::SizeWeaponStyles() {
    if (!skin) return;
    const int W = world().screen.width;
    // The weapon styles stand at custom positions 16 to 19: their text sits a fifth of the
    // ammunition button's height down and is a third of it high.
    const float offset = AmmoButtonHeight(W) / 5;
    const int fontSize = static_cast<int>(std::nearbyint(static_cast<float>(W) / 5.0f / 4.854962f / 3));  // halves to even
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
    const float b = AmmoButtonHeight(W);
    const std::string controller = handsControllerName();
    if (changingWeapons) {
        // The picker: one button per unlocked weapon, no gaps for locked ones, no cancel.
        GUILayout::BeginArea({static_cast<float>(W - W / 5), 0, static_cast<float>(W / 5), b * 4});
        for (size_t i = 0; i < possibleGuns.size(); ++i) {
            Gun* gun = possibleGuns[i].get();
            if (!gun || i >= gunsThatCanBeUsed.size() || !gunsThatCanBeUsed[i]) continue;
            if (GUILayout::Button(AmmoText(*gun), gun->gameObject().name(), GUILayout::Height(b)))
                ChangeWeapon(static_cast<int>(i));
        }
        GUILayout::EndArea();
        return;
    }
    if (controller.find("Intro") != std::string::npos || !currentGun) return;
    bool pressed = GUI::Button(AmmoButton(W, H), AmmoText(*currentGun), currentGun->gameObject().name());
    if (!pressed) {
        const float arrow = static_cast<float>(W / 20);
        pressed = GUI::Button({static_cast<float>(W - W / 10 - W / 40), b, arrow, arrow / 1.375f}, "", "DownArrow");
    }
    // Carrying a body the picker stays shut.
    if (pressed && controller != "CarryingBody") changingWeapons = true;
}

void PlayerController::DrawMeters(int H) {
    const float icon = static_cast<float>(H / 12), left = static_cast<float>(H / 10);
    const float barX = static_cast<float>(H / 12) * 1.25f + left;
    GUI::color = healthCol;
    GUI::Box({left, 0, icon, icon}, "", "HealthIcon");
    GUI::Box({barX, static_cast<float>(H / 48), healthBarLength, healthBarheight}, "", "HealthBar");
    GUI::color = guiCol;
    // The empty bar is drawn over the full one: its picture is the frame and the gap.
    GUI::Box({barX, static_cast<float>(H / 48), maxHealthBarLength, healthBarheight}, "", "HealthBack");

    const Rect brain{left, icon, left, left / 0.8495212f};
    GUI::Box(brain, "", "MentalHealthIcon");
    GUI::color = mentalCol;
    GUI::Box(brain, "", "MentalHealthIconGear");
    GUI::Box({barX, static_cast<float>(H / 9), mentalHealthBarLength, healthBarheight}, "", "HealthBar");
    GUI::color = guiCol;
    GUI::Box({barX, static_cast<float>(H / 9), maxHealthBarLength, healthBarheight}, "", "HealthBack");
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
    const Rect rightHalf{static_cast<float>(W / 2), 0, static_cast<float>(W / 2), static_cast<float>(H)};
    const bool shown = TouchHudShown();
    for (const engine::Touch& t : engine::Input::touches()) {
        // A press on a veil above the HUD (a card, the loading screen) is the veil's.
        const bool began = t.phase == TouchPhase::Began && !GUI::Shielded(t.position) && Answers(t, shown);
        if (began && fire.Contains(t.position)) PressFire();
        if (began && aim.Contains(t.position)) SwapAim();
        if (began && crouch.Contains(t.position)) SwapCrouch();
        // Any touch that ends in the right half stops firing, a look drag included.
        if (t.phase == TouchPhase::Ended && rightHalf.Contains(t.position)) ReleaseFire();
    }
}
