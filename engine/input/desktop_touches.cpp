#include "engine/input/desktop_touches.h"

#include "engine/core/component.h"
#include "engine/input/internal/input_system.h"
#include "engine/platform/internal/app.h"

#include <SDL.h>

#include <algorithm>
#include <utility>
#include <cmath>

namespace engine {
namespace {

constexpr float kTriggerOn = 0.5f, kTriggerOff = 0.3f;

// The platform's mouse motion, for windows where a person plays (the wheel's clicks are input
// events, which recordings hold).
const bool registered = platform::RegisterModule(
    {"desktop touches", 60,
     [](platform::App& app, std::string&) {
         if (!app.hasWindow() || !app.options().replay.empty()) return true;
         app.AddEventHandler([&app](const SDL_Event& e) {
             auto* d = app.world().FindService<DesktopTouches>();
             if (!d) return;
             if (e.type == SDL_MOUSEMOTION && e.motion.which != SDL_TOUCH_MOUSEID && SDL_GetRelativeMouseMode())
                 d->AddMouseMotion({static_cast<float>(e.motion.xrel), static_cast<float>(-e.motion.yrel)});
         });
         return true;
     },
     [](platform::App&) {}});

size_t AxisIndex(GamepadAxis a) { return static_cast<size_t>(a) % static_cast<size_t>(GamepadAxis::Count); }

}  // namespace

DesktopTouches::DesktopTouches(World& world) : world_(world), input_(world.Service<InputSystem>()) {}

DesktopTouches::~DesktopTouches() = default;

bool DesktopTouches::live() const {
    auto* app = platform::App::Current();
    return !app || app->options().replay.empty();
}

void DesktopTouches::Use(const void* owner, std::function<DesktopLayout()> layout) {
    if (owner_ != owner) placed_ = false;
    owner_ = owner;
    makeLayout_ = std::move(layout);
    layout_ = makeLayout_();
    MarkFingers();
    // At once rather than at the next input step, so that the keys move the stick from the
    // next frame, as a thumb's touch would.
    PlaceSticks();
}

void DesktopTouches::Release(const void* owner) {
    if (owner != owner_ || !owner_) return;
    if (captured_) SetPointerCaptured(false);
    input_.ClearVirtualTouches();
    input_.SetMadeFingers({});
    owner_ = nullptr;
    makeLayout_ = nullptr;
    placed_ = false;
    held_.clear();
}

void DesktopTouches::SetPointerCaptured(bool on) {
    captured_ = on;
    input_.SetMouseAsTouch(!on);
    pendingMotion_ = {0, 0};
    if (!live()) return;
    auto* app = platform::App::Current();
    if (app && app->hasWindow()) SDL_SetRelativeMouseMode(on ? SDL_TRUE : SDL_FALSE);
    if (!on && lookDown_) Push(FingerEvent::Up, layout_.mouseLookFinger, lookAt_);
    lookDown_ = false;
    if (!on) {
        // A held fire button lets go with the mouse that held it.
        for (int finger : held_) Push(FingerEvent::Up, finger, {0, 0});
        held_.clear();
    }
}

// ---- bindings ----

bool DesktopTouches::Active(const Binding& b, bool justPressed) const {
    switch (b.kind) {
        case Binding::Kind::None: return false;
        case Binding::Kind::Key: return justPressed ? Input::GetKeyDown(b.key) : Input::GetKey(b.key);
        case Binding::Kind::MouseButton:
            // Uncaptured, the left button is a finger of its own.
            if (b.mouseButton == 0 && !captured_) return false;
            return justPressed ? Input::GetMouseButtonDown(b.mouseButton) : Input::GetMouseButton(b.mouseButton);
        case Binding::Kind::Wheel: return b.wheel > 0 ? wheel_ > 0 : b.wheel < 0 ? wheel_ < 0 : wheel_ != 0;
        case Binding::Kind::PadButton: return justPressed ? Input::GetButtonDown(b.button) : Input::GetButton(b.button);
        case Binding::Kind::PadTrigger:
            return justPressed ? triggerDown_[AxisIndex(b.trigger)] : triggerHeld_[AxisIndex(b.trigger)];
    }
    return false;
}

bool DesktopTouches::Pressed(const Bindings& b) const {
    return Active(b.first, true) || Active(b.second, true) || Active(b.pad, true);
}

bool DesktopTouches::Held(const Bindings& b) const {
    return Active(b.first, false) || Active(b.second, false) || Active(b.pad, false);
}

void DesktopTouches::UpdateTriggers() {
    for (GamepadAxis a : {GamepadAxis::LeftTrigger, GamepadAxis::RightTrigger}) {
        const size_t i = AxisIndex(a);
        const float v = Input::GetAxis(a);
        triggerDown_[i] = !triggerHeld_[i] && v >= kTriggerOn;
        if (triggerDown_[i]) triggerHeld_[i] = true;
        else if (triggerHeld_[i] && v <= kTriggerOff) triggerHeld_[i] = false;
    }
}

// ---- fingers ----

Vec2 DesktopTouches::TouchPoint(const Rect& r) const {
    return {r.x + r.width * 0.5f, static_cast<float>(world_.screen.height) - (r.y + r.height * 0.5f)};
}

void DesktopTouches::Push(FingerEvent type, int finger, Vec2 at) {
    InputEvent e;
    e.type = type == FingerEvent::Down ? InputEvent::Type::Down
             : type == FingerEvent::Up ? InputEvent::Type::Up
                                       : InputEvent::Type::Move;
    e.finger = finger;
    e.position = at;
    input_.Push(e);
}

void DesktopTouches::Tap(int finger, const Rect& rect) {
    if (!live()) return;
    const Vec2 at = TouchPoint(rect);
    Push(FingerEvent::Down, finger, at);
    Push(FingerEvent::Up, finger, at);
}

void DesktopTouches::PlaceSticks() {
    const int W = world_.screen.width;
    const int H = world_.screen.height;
    if (placed_ && placedW_ == W && placedH_ == H && placedLayout_ == layout_) return;
    placed_ = true;
    placedLayout_ = layout_;
    placedW_ = W, placedH_ = H;
    const DesktopLayout& l = layout_;
    input_.ClearVirtualTouches();
    auto key = [](const Binding& b) { return b.kind == Binding::Kind::Key ? b.key : Key::None; };
    VirtualStick stick;
    stick.finger = l.stickFinger;
    stick.centre = l.stickCentre;
    stick.reach = l.stickReach;
    stick.up = key(l.up.first), stick.down = key(l.down.first), stick.left = key(l.left.first),
    stick.right = key(l.right.first);
    stick.axisX = l.stickX, stick.axisY = l.stickY;
    stick.deadZone = l.padDeadZone;
    input_.AddVirtualStick(stick);
    VirtualStick second = stick;
    second.finger = l.secondStickFinger;
    second.up = key(l.up.second), second.down = key(l.down.second), second.left = key(l.left.second),
    second.right = key(l.right.second);
    second.axisX = second.axisY = GamepadAxis::None;
    input_.AddVirtualStick(second);
    // The right stick drags a look finger that lives right of the screen: it claims the look
    // like any touch of the look half, and lifting it there never counts as a touch of it.
    VirtualStick look;
    look.finger = l.padLookFinger;
    look.centre = {static_cast<float>(W) * 1.5f, static_cast<float>(H) * 0.5f};
    look.reach = l.padLookSpeed * static_cast<float>(W);
    look.axisX = l.lookX, look.axisY = l.lookY;
    look.deadZone = l.padDeadZone;
    look.drag = true;
    look.areaMin = {static_cast<float>(W) * 1.1f, static_cast<float>(H) * -0.5f};
    look.areaMax = {static_cast<float>(W) * 1.9f, static_cast<float>(H) * 1.5f};
    input_.AddVirtualStick(look);
}

void DesktopTouches::Input(World&) {
    wheel_ = input_.wheel() + pendingWheel_;
    pendingWheel_ = 0;
    UpdateTriggers();
    if (!owner_) return;
    layout_ = makeLayout_();
    MarkFingers();
    const int W = world_.screen.width, H = world_.screen.height;
    // The sticks follow from the keys and axes, and the capture from its binding: both also in
    // a replay, whose recording holds the keys. The fingers below are in the recording itself.
    PlaceSticks();
    if (Pressed(layout_.capture)) SetPointerCaptured(!captured_);
    if (!live()) return;

    PressButtons();
    auto held = [&](const Bindings& b) { return Held(b) ? 1.0f : 0.0f; };
    const Vec2 keys{held(layout_.lookRight) - held(layout_.lookLeft), held(layout_.lookUp) - held(layout_.lookDown)};
    if (captured_ || keys != Vec2(0, 0) || lookDown_) MouseLook(W, H, keys);
    // The pointer stays at the middle of the window, where the game has nothing to press (only
    // while the window has the focus: another program's pointer is left alone).
    auto* app = platform::App::Current();
    if (captured_ && app && app->hasWindow() && (SDL_GetWindowFlags(app->window()) & SDL_WINDOW_INPUT_FOCUS)) {
        int ww = 0, wh = 0;
        SDL_GetWindowSize(app->window(), &ww, &wh);
        SDL_WarpMouseInWindow(app->window(), ww / 2, wh / 2);
    }
}

void DesktopTouches::PressButtons() {
    for (const TouchButton& b : layout_.buttons) {
        const Vec2 at = TouchPoint(b.rect);
        switch (b.press) {
            case TouchPress::Hold: {
                auto down = std::find(held_.begin(), held_.end(), b.finger);
                if (down == held_.end() && Pressed(b.bindings)) {
                    Push(FingerEvent::Down, b.finger, at);
                    held_.push_back(b.finger);
                } else if (down != held_.end() && !Held(b.bindings)) {
                    Push(FingerEvent::Up, b.finger, at);
                    held_.erase(down);
                }
                break;
            }
            case TouchPress::Toggle:
                if (Pressed(b.bindings)) {
                    Push(FingerEvent::Down, b.finger, at);
                    Push(FingerEvent::Up, b.finger, {-1000, -1000});
                }
                break;
            case TouchPress::Tap:
                if (Pressed(b.bindings)) Tap(b.finger, b.rect);
                break;
        }
    }
}

// The fingers of the layout are made from keys and buttons; the input system keeps them apart
// from touches of the screen. Recordings hold the layout's sources, so a replay marks the same.
void DesktopTouches::MarkFingers() {
    const DesktopLayout& l = layout_;
    std::vector<int> fingers{l.stickFinger, l.secondStickFinger, l.mouseLookFinger, l.padLookFinger};
    for (const TouchButton& b : l.buttons) fingers.push_back(b.finger);
    fingers.insert(fingers.end(), l.tapFingers.begin(), l.tapFingers.end());
    if (fingers != input_.madeFingers()) input_.SetMadeFingers(std::move(fingers));
}

void DesktopTouches::MouseLook(int W, int H, Vec2 keys) {
    const int finger = layout_.mouseLookFinger;
    Vec2 motion = pendingMotion_ * layout_.mouseSpeed;
    // Held look keys turn as the right stick fully over does.
    motion += keys * layout_.padLookSpeed * static_cast<float>(W) * world_.time.unscaledDeltaTime;
    pendingMotion_ = {0, 0};
    lookAnchor_ = {static_cast<float>(W) * 1.5f, static_cast<float>(H) * 0.5f};
    // Another touch of the look half took the look: go down again to take it back.
    bool stolen = false;
    for (const Touch& t : Input::touches())
        if (t.phase == TouchPhase::Began && t.fingerId != finger && t.position.x > static_cast<float>(W) * layout_.lookFrom &&
            t.position.x <= W)
            stolen = true;
    const Vec2 offset = lookAt_ - lookAnchor_;
    const bool strayed = std::fabs(offset.x) > W * 0.35f || std::fabs(offset.y) > H * 0.25f;
    lookIdle_ = motion == Vec2(0, 0) ? lookIdle_ + 1 : 0;
    // Going down again now and then keeps a limited turn (the pitch) from running past its
    // limit unseen.
    const bool rest = lookIdle_ > 4 && offset != Vec2(0, 0);
    if (lookDown_ && (stolen || strayed || rest)) {
        Push(FingerEvent::Up, finger, lookAt_);
        lookDown_ = false;
        lookOwed_ += motion;
        return;
    }
    if (!lookDown_) {
        lookOwed_ += motion;
        if (lookOwed_ == Vec2(0, 0)) return;
        // A physics step must see it begin before it moves; frames run faster than steps.
        Push(FingerEvent::Down, finger, lookAnchor_);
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
    Push(FingerEvent::Move, finger, lookAt_);
}

}  // namespace engine
