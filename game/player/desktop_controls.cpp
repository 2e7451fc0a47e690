#include "game/player/desktop_controls.h"

#include "game/frontend/settings_page.h"
#include "game/frontend/user_settings.h"
#include "game/player/player_controller.h"

#include "engine/input/desktop_touches.h"

namespace {

bool Unlocked(const PlayerController& p, int i) {
    return i >= 0 && i < static_cast<int>(p.possibleGuns.size()) && i < static_cast<int>(p.gunsThatCanBeUsed.size()) &&
           p.gunsThatCanBeUsed[static_cast<size_t>(i)] && p.possibleGuns[static_cast<size_t>(i)];
}

int CurrentIndex(const PlayerController& p) {
    for (size_t i = 0; i < p.possibleGuns.size(); ++i)
        if (p.possibleGuns[i].get() == p.currentGun.get()) return static_cast<int>(i);
    return -1;
}

}  // namespace

DesktopControls::Actions DesktopControls::bindings;

engine::DesktopLayout DesktopControls::Layout(const PlayerController& p, int W, int H) const {
    engine::DesktopLayout l;
    // A thumb on the stick: full deflection puts the knob on the edge of its base.
    l.stickFinger = kStickFinger;
    l.secondStickFinger = kArrowsFinger;
    // Where the player's touch layout leaves room for the thumb (the screen is the player's).
    (void)W;
    l.stickCentre = p.StickPoint();
    l.stickReach = static_cast<float>(H / 5) * 0.5f;
    l.up = bindings.forward, l.down = bindings.back, l.left = bindings.left, l.right = bindings.right;
    // The look is the right half's drag.
    l.mouseLookFinger = kMouseLookFinger;
    l.padLookFinger = kPadLookFinger;
    l.lookFrom = 0.5f;
    // The player's own sensitivities scale the scene data's speeds (both 1 unless changed).
    l.mouseSpeed = mouseSpeed * UserSettings::Get().mouseSensitivity;
    l.padLookSpeed = padLookSpeed * UserSettings::Get().padSensitivity;
    l.padDeadZone = UserSettings::Get().padDeadZone;
    l.lookUp = bindings.lookUp, l.lookDown = bindings.lookDown, l.lookLeft = bindings.lookLeft,
    l.lookRight = bindings.lookRight;
    l.capture = bindings.freePointer;
    l.tapFingers = {kPickerFinger, kWeaponFinger, kContinueFinger};
    // Aim and crouch toggle as their touch goes down; the memento needs a click.
    l.buttons = {
        {kFireFinger, bindings.fire, engine::TouchPress::Hold, p.attackButton()},
        {kAimFinger, bindings.aim, engine::TouchPress::Toggle, p.aimButton()},
        {kCrouchFinger, bindings.crouch, engine::TouchPress::Toggle, p.crouchButton()},
        {kMementoFinger, bindings.memento, engine::TouchPress::Tap, p.mementoButton()},
    };
    // The settings page has the keys while it is open (and a key being bound is only that): a
    // held button lets go.
    if (SettingsPage::Holding(world()))
        for (engine::TouchButton& b : l.buttons) b.bindings = {};
    return l;
}

void DesktopControls::Start() {
    desktop_ = &world().Service<engine::DesktopTouches>();
    if (auto* p = GetComponent<PlayerController>())
        desktop_->Use(this, [this, p] { return Layout(*p, world().screen.width, world().screen.height); });
    // Captured in every run, windowed or not, so that recordings replay the same mouse.
    SetPointerCaptured(true);
}

void DesktopControls::OnDisable() {
    if (desktop_) desktop_->Release(this);
}

void DesktopControls::SetPointerCaptured(bool on) {
    if (desktop_) desktop_->SetPointerCaptured(on);
}

bool DesktopControls::pointerCaptured() const { return desktop_ && desktop_->pointerCaptured(); }

void DesktopControls::Update() {
    auto* p = GetComponent<PlayerController>();
    if (!desktop_ || !p) return;
    p->FollowScreenSize();  // the buttons pressed below are where the HUD now draws them
    const int W = world().screen.width, H = world().screen.height;
    if (!desktop_->live() || SettingsPage::Holding(world())) return;

    // The weapon picker: opened by tapping the ammunition button, a weapon chosen by tapping
    // its row once the picker shows.
    if (desktop_->Pressed(bindings.picker)) OpenPicker(*p, W, H);
    for (int i = 0; i < 4; ++i)
        if (desktop_->Pressed(bindings.weapons[i])) ChooseWeapon(*p, i, W, H);
    if (desktop_->Pressed(bindings.nextWeapon)) CycleWeapon(*p, 1, W, H);
    if (desktop_->Pressed(bindings.previousWeapon)) CycleWeapon(*p, -1, W, H);
    if (pendingWeapon_ >= 0) {
        if (p->changingWeapons) {
            desktop_->Tap(kWeaponFinger, p->PickerButton(pendingWeapon_, W, H));
            pendingWeapon_ = -1;
        } else if (++pendingFrames_ > 10) {
            pendingWeapon_ = -1;  // the picker did not open (a scripted scene holds the hands)
        }
    }
}

void DesktopControls::OpenPicker(PlayerController& p, int W, int H) {
    if (!p.changingWeapons) desktop_->Tap(kPickerFinger, PlayerController::AmmoButton(W, H));
}

void DesktopControls::ChooseWeapon(PlayerController& p, int i, int W, int H) {
    if (!Unlocked(p, i)) return;
    if (p.changingWeapons) {
        desktop_->Tap(kWeaponFinger, p.PickerButton(i, W, H));
        return;
    }
    if (i == CurrentIndex(p)) return;
    OpenPicker(p, W, H);
    pendingWeapon_ = i;
    pendingFrames_ = 0;
}

void DesktopControls::CycleWeapon(PlayerController& p, int step, int W, int H) {
    const int n = static_cast<int>(p.possibleGuns.size());
    if (n == 0) return;
    int i = CurrentIndex(p);
    for (int k = 0; k < n; ++k) {
        i = ((i + step) % n + n) % n;
        if (Unlocked(p, i)) break;
    }
    ChooseWeapon(p, i, W, H);
}

REFLECT(DesktopControls, FIELDS(mouseSpeed, padLookSpeed), METHODS(SetPointerCaptured))
