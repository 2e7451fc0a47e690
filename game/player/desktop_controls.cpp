#include "game/player/desktop_controls.h"

#include "game/player/player_controller.h"

#include "engine/platform/app.h"

#include <SDL.h>

#include <cmath>

namespace {

using engine::GamepadAxis;
using engine::GamepadButton;
using engine::Input;
using engine::Key;
using engine::Vec2;

constexpr float kTriggerOn = 0.5f, kTriggerOff = 0.3f;

// The platform's mouse motion and wheel, for windows where a person plays.
const bool registered = engine::platform::RegisterModule(
    {"player desktop controls", 60,
     [](engine::platform::App& app, std::string&) {
         if (!app.hasWindow() || !app.options().replay.empty()) return true;
         app.AddEventHandler([](const SDL_Event& e) {
             if (e.type == SDL_MOUSEMOTION && e.motion.which != SDL_TOUCH_MOUSEID && SDL_GetRelativeMouseMode())
                 DesktopControls::AddMouseMotion({static_cast<float>(e.motion.xrel), static_cast<float>(-e.motion.yrel)});
             if (e.type == SDL_MOUSEWHEEL && e.wheel.which != SDL_TOUCH_MOUSEID && e.wheel.y != 0)
                 DesktopControls::AddWheel(e.wheel.y);
         });
         return true;
     },
     [](engine::platform::App&) {}});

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

bool DesktopControls::Live() const {
    // A replay already holds the fingers this component made.
    auto* app = engine::platform::App::Current();
    return !app || app->options().replay.empty();
}

void DesktopControls::Start() {
    input_ = world().FindService<engine::InputSystem>();
    // Captured in every run, windowed or not, so that recordings replay the same mouse.
    SetPointerCaptured(true);
}

void DesktopControls::OnDisable() {
    if (captured_) SetPointerCaptured(false);
    if (input_ && placer_ == this) {
        input_->ClearVirtualTouches();
        placer_ = nullptr;
    }
    placedW_ = placedH_ = 0;
}

void DesktopControls::SetPointerCaptured(bool on) {
    captured_ = on;
    if (input_) input_->SetMouseAsTouch(!on);
    pendingMotion_ = {0, 0};
    if (!Live() || !input_) return;
    auto* app = engine::platform::App::Current();
    if (app && app->hasWindow()) SDL_SetRelativeMouseMode(on ? SDL_TRUE : SDL_FALSE);
    if (!on && lookDown_) Release(kMouseLookFinger, lookAt_);
    lookDown_ = false;
    if (!on && fireHeld_) {
        Release(kFireFinger, {0, 0});
        fireHeld_ = false;
    }
}

Vec2 DesktopControls::TouchPoint(const engine::Rect& r, int H) const {
    return {r.x + r.width * 0.5f, static_cast<float>(H) - (r.y + r.height * 0.5f)};
}

void DesktopControls::PushFinger(engine::InputEvent::Type type, int finger, Vec2 at) {
    engine::InputEvent e;
    e.type = type;
    e.finger = finger;
    e.position = at;
    input_->Push(e);
}

void DesktopControls::Press(int finger, Vec2 at) { PushFinger(engine::InputEvent::Type::Down, finger, at); }

void DesktopControls::Release(int finger, Vec2 at) { PushFinger(engine::InputEvent::Type::Up, finger, at); }

// Down and up inside: a click. The release reaches the next frame.
void DesktopControls::Tap(int finger, Vec2 at) {
    Press(finger, at);
    Release(finger, at);
}

// Down on a button whose touch rule acts as the finger goes down, lifted off the screen: no
// click follows, and the lift is not in the right half, so firing goes on.
void DesktopControls::Toggle(int finger, Vec2 at) {
    Press(finger, at);
    Release(finger, {-1000, -1000});
}

void DesktopControls::PlaceVirtualTouches(int W, int H) {
    if (placedW_ == W && placedH_ == H && placer_ == this) return;
    placedW_ = W, placedH_ = H;
    placer_ = this;
    input_->ClearVirtualTouches();
    // A thumb on the stick: full deflection puts the knob on the edge of its base.
    engine::VirtualStick stick;
    stick.finger = kStickFinger;
    stick.centre = {static_cast<float>(W) * 0.2f, static_cast<float>(H) * 0.3f};
    stick.reach = static_cast<float>(H / 5) * 0.5f;
    stick.up = Key::W, stick.down = Key::S, stick.left = Key::A, stick.right = Key::D;
    stick.axisX = GamepadAxis::LeftX, stick.axisY = GamepadAxis::LeftY;
    input_->AddVirtualStick(stick);
    engine::VirtualStick arrows = stick;
    arrows.finger = kArrowsFinger;
    arrows.up = Key::UpArrow, arrows.down = Key::DownArrow, arrows.left = Key::LeftArrow, arrows.right = Key::RightArrow;
    arrows.axisX = arrows.axisY = GamepadAxis::None;
    input_->AddVirtualStick(arrows);
    // The right stick drags a look finger that lives right of the screen: it claims the look
    // slot like any touch on the right half, and lifting it there never stops firing.
    engine::VirtualStick look;
    look.finger = kPadLookFinger;
    look.centre = {static_cast<float>(W) * 1.5f, static_cast<float>(H) * 0.5f};
    look.reach = padLookSpeed * static_cast<float>(W);
    look.axisX = GamepadAxis::RightX, look.axisY = GamepadAxis::RightY;
    look.drag = true;
    look.areaMin = {static_cast<float>(W) * 1.1f, static_cast<float>(H) * -0.5f};
    look.areaMax = {static_cast<float>(W) * 1.9f, static_cast<float>(H) * 1.5f};
    input_->AddVirtualStick(look);
}

void DesktopControls::Update() {
    auto* p = GetComponent<PlayerController>();
    if (!input_ || !p) return;
    p->FollowScreenSize();  // the buttons pressed below are where the HUD now draws them
    const int W = world().screen.width, H = world().screen.height;
    // The sticks follow from the keys and axes, and the capture from Escape: both also in a
    // replay, whose recording holds the keys. The fingers below are in the recording itself.
    PlaceVirtualTouches(W, H);
    if (Input::GetKeyDown(Key::Escape)) SetPointerCaptured(!captured_);
    if (!Live()) return;

    // Fire: held while the button or trigger is held, lifted on the fire button.
    const float rt = Input::GetAxis(GamepadAxis::RightTrigger), lt = Input::GetAxis(GamepadAxis::LeftTrigger);
    const bool rtDown = !rightTriggerHeld_ && rt >= kTriggerOn, rtUp = rightTriggerHeld_ && rt <= kTriggerOff;
    const bool ltDown = !leftTriggerHeld_ && lt >= kTriggerOn;
    if (rtDown) rightTriggerHeld_ = true;
    if (rtUp) rightTriggerHeld_ = false;
    if (ltDown) leftTriggerHeld_ = true;
    if (leftTriggerHeld_ && lt <= kTriggerOff) leftTriggerHeld_ = false;
    const bool fireDown = (captured_ && Input::GetMouseButtonDown(0)) || rtDown;
    const bool fireStill = (captured_ && Input::GetMouseButton(0)) || rightTriggerHeld_;
    const Vec2 fire = TouchPoint(p->attackButton(), H);
    if (fireDown && !fireHeld_) {
        Press(kFireFinger, fire);
        fireHeld_ = true;
    } else if (fireHeld_ && !fireStill) {
        Release(kFireFinger, fire);
        fireHeld_ = false;
    }

    if (Input::GetMouseButtonDown(1) || ltDown) Toggle(kAimFinger, TouchPoint(p->aimButton(), H));
    if (Input::GetKeyDown(Key::C) || Input::GetButtonDown(GamepadButton::B)) Toggle(kCrouchFinger, TouchPoint(p->crouchButton(), H));
    if (Input::GetKeyDown(Key::E) || Input::GetButtonDown(GamepadButton::X)) Tap(kMementoFinger, TouchPoint(p->mementoButton(), H));

    // The weapon picker: opened by tapping the ammunition button, a weapon chosen by tapping
    // its row once the picker shows.
    const int wheel = pendingWheel_;
    pendingWheel_ = 0;
    if (Input::GetKeyDown(Key::Q) || Input::GetButtonDown(GamepadButton::Y) || wheel != 0) OpenPicker(*p, W, H);
    const Key digits[] = {Key::Alpha1, Key::Alpha2, Key::Alpha3, Key::Alpha4};
    for (int i = 0; i < 4; ++i)
        if (Input::GetKeyDown(digits[i])) ChooseWeapon(*p, i, W, H);
    if (Input::GetButtonDown(GamepadButton::RightShoulder)) CycleWeapon(*p, 1, W, H);
    if (Input::GetButtonDown(GamepadButton::LeftShoulder)) CycleWeapon(*p, -1, W, H);
    if (pendingWeapon_ >= 0) {
        if (p->changingWeapons) {
            Tap(kWeaponFinger, TouchPoint(p->PickerButton(pendingWeapon_, W, H), H));
            pendingWeapon_ = -1;
        } else if (++pendingFrames_ > 10) {
            pendingWeapon_ = -1;  // the picker did not open (a scripted scene holds the hands)
        }
    }

    if (captured_) MouseLook(W, H);
    // The pointer stays at the middle of the window, where the HUD has nothing to press (only
    // while the window has the focus: another program's pointer is left alone).
    auto* app = engine::platform::App::Current();
    if (captured_ && app && app->hasWindow() && (SDL_GetWindowFlags(app->window()) & SDL_WINDOW_INPUT_FOCUS)) {
        int ww = 0, wh = 0;
        SDL_GetWindowSize(app->window(), &ww, &wh);
        SDL_WarpMouseInWindow(app->window(), ww / 2, wh / 2);
    }
}

void DesktopControls::OpenPicker(PlayerController& p, int W, int H) {
    if (!p.changingWeapons) Tap(kPickerFinger, TouchPoint(PlayerController::AmmoButton(W, H), H));
}

void DesktopControls::ChooseWeapon(PlayerController& p, int i, int W, int H) {
    if (!Unlocked(p, i)) return;
    if (p.changingWeapons) {
        Tap(kWeaponFinger, TouchPoint(p.PickerButton(i, W, H), H));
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

void DesktopControls::MouseLook(int W, int H) {
    Vec2 motion = pendingMotion_ * mouseSpeed;
    pendingMotion_ = {0, 0};
    lookAnchor_ = {static_cast<float>(W) * 1.5f, static_cast<float>(H) * 0.5f};
    // Another touch on the right half took the look slot: go down again to take it back.
    bool stolen = false;
    for (const engine::Touch& t : Input::touches())
        if (t.phase == engine::TouchPhase::Began && t.fingerId != kMouseLookFinger && t.position.x > W / 2 &&
            t.position.x <= W)
            stolen = true;
    const Vec2 offset = lookAt_ - lookAnchor_;
    const bool strayed = std::fabs(offset.x) > W * 0.35f || std::fabs(offset.y) > H * 0.25f;
    lookIdle_ = motion == Vec2(0, 0) ? lookIdle_ + 1 : 0;
    // Going down again now and then keeps the pitch from running past its limit unseen.
    const bool rest = lookIdle_ > 4 && offset != Vec2(0, 0);
    if (lookDown_ && (stolen || strayed || rest)) {
        Release(kMouseLookFinger, lookAt_);
        lookDown_ = false;
        lookOwed_ += motion;
        return;
    }
    if (!lookDown_) {
        lookOwed_ += motion;
        if (lookOwed_ == Vec2(0, 0)) return;
        // A physics step must see it begin before it moves; frames run faster than steps.
        Press(kMouseLookFinger, lookAnchor_);
        lookDown_ = true;
        lookAt_ = lookAnchor_;
        lookSettle_ = 3;
        return;
    }
    if (lookSettle_ > 0) {
        --lookSettle_;
        lookOwed_ += motion;
        return;
    }
    motion += lookOwed_;
    lookOwed_ = {0, 0};
    if (motion == Vec2(0, 0)) return;
    lookAt_ += motion;
    engine::InputEvent e;
    e.type = engine::InputEvent::Type::Move;
    e.finger = kMouseLookFinger;
    e.position = lookAt_;
    input_->Push(e);
}

REFLECT(DesktopControls, FIELDS(mouseSpeed, padLookSpeed), METHODS(SetPointerCaptured))
