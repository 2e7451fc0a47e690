#pragma once
// The world's input system behind engine::Input: the events of the platform, of input scripts
// and of replays go in here, and the recorder sees them as they are taken in. Engine only.

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/input/internal/input_script.h"

#include <array>
#include <functional>
#include <vector>

namespace engine {

// A finger moved by keys or a gamepad stick, for controls that are touches (a virtual stick,
// a look drag). While any of its keys is held or its axes are out of the dead zone, the finger
// is down: it goes down at `centre`, and from the next frame it either sits at centre +
// deflection × reach (a stick), or, with `drag`, moves by deflection × reach every second,
// lifting and going down again at `centre` when it would leave the box from `areaMin` to
// `areaMax`. Positions are touch coordinates (origin at the bottom left).
struct VirtualStick {
    int finger = 10;
    Vec2 centre{0};
    float reach = 100;
    Key up = Key::None, down = Key::None, left = Key::None, right = Key::None;
    GamepadAxis axisX = GamepadAxis::None, axisY = GamepadAxis::None;  // y: up the screen is positive
    float deadZone = 0.2f;  // axis values nearer 0 than this count as 0: a stick at rest is rarely at 0
    bool drag = false;
    Vec2 areaMin{0}, areaMax{0};
};

// A finger held down at `point` while a key or gamepad button is held (an on-screen button).
struct VirtualTap {
    int finger = 20;
    Vec2 point{0};
    Key key = Key::None;
    GamepadButton button = GamepadButton::None;
};

// The world's input state; made with world.Service<InputSystem>().
class InputSystem : public Subsystem {
public:
    explicit InputSystem(World& world);

    // An event for the next input step (from the platform, or a test). Its frame is set then.
    void Push(InputEvent e);
    // Events delivered by the input step of their frame number (scripts, replays).
    void Schedule(const std::vector<InputEvent>& events);
    // Sees every event as the input step takes it in, with its frame: the recorder.
    void SetRecorder(std::function<void(const InputEvent&)> recorder) { recorder_ = std::move(recorder); }
    // Writes each frame's length to the recorder, for runs whose frames follow the wall clock.
    void SetRecordFrameTimes(bool on) { recordFrameTimes_ = on; }
    // Scheduled events not yet delivered.
    size_t pendingScheduled() const { return scheduled_.size() - nextScheduled_; }

    void Input(World& world) override;

    // Asked once per input step for its touches (see engine::TouchSource); not while replaying.
    void SetTouchSource(TouchSource* source) { touchSource_ = source; }
    TouchSource* touchSource() const { return touchSource_; }
    // A replay runs: the recording holds what a touch source gave, so it is not asked again.
    void SetReplaying(bool on) { replaying_ = on; }

    // In the order their fingers went down.
    const std::vector<Touch>& touches() const { return touches_; }
    // The touches as physics steps see them. A frame may run no physics step or several, so
    // each step sees what happened since the step before: a touch's Began and its Ended each
    // reach exactly one step (a touch that began and ended between two steps is seen Began,
    // then Ended one step later), and deltas add up between steps.
    const std::vector<Touch>& fixedTouches();
    void FixedStep(World& world, float dt) override;
    bool GetKey(Key k) const { return held_[Index(k)]; }
    bool GetKeyDown(Key k) const { return down_[Index(k)]; }
    bool GetKeyUp(Key k) const { return up_[Index(k)]; }
    Vec2 mousePosition() const { return mousePosition_; }
    bool GetMouseButton(int b) const { return b >= 0 && b < 3 && mouseHeld_[b]; }
    bool GetMouseButtonDown(int b) const { return b >= 0 && b < 3 && mouseDown_[b]; }
    bool GetMouseButtonUp(int b) const { return b >= 0 && b < 3 && mouseUp_[b]; }
    // The wheel's clicks in this frame, up (away from the player) positive.
    int wheel() const { return wheel_; }

    float GetAxis(GamepadAxis a) const { return axes_[static_cast<size_t>(a) % axes_.size()]; }
    bool GetButton(GamepadButton b) const { return padHeld_[PadIndex(b)]; }
    bool GetButtonDown(GamepadButton b) const { return padDown_[PadIndex(b)]; }
    bool GetButtonUp(GamepadButton b) const { return padUp_[PadIndex(b)]; }

    // Desktop and gamepad controls mapped onto touches; they join the touches after the
    // frame's own events.
    void AddVirtualStick(const VirtualStick& s) { sticks_.push_back(s); }
    void AddVirtualTap(const VirtualTap& t) { taps_.push_back(t); }
    void ClearVirtualTouches() { sticks_.clear(), taps_.clear(); }

    // See Input::lastDevice. `madeFingers` are fingers made from other devices (desktop
    // controls): their events leave the device as it was.
    InputDevice lastDevice() const { return lastDevice_; }
    void SetMadeFingers(std::vector<int> fingers) { madeFingers_ = std::move(fingers); }
    const std::vector<int>& madeFingers() const { return madeFingers_; }
    // The touch is the left mouse button acting as a finger (also in the frame it lifted).
    bool IsMouseTouch(int finger) const { return finger == mouseFinger_ || finger == endedMouseFinger_; }

    bool mouseAsTouch() const { return mouseAsTouch_; }
    void SetMouseAsTouch(bool on) { mouseAsTouch_ = on; }

    // What can press GUI controls: every touch and, when the mouse is not a touch, the left
    // mouse button as pointer -1 (with touch phases).
    const std::vector<Touch>& pointers() const { return pointers_; }

private:
    static size_t Index(Key k) {
        auto i = static_cast<size_t>(k);
        return i < static_cast<size_t>(Key::Count) ? i : 0;
    }
    static size_t PadIndex(GamepadButton b) {
        auto i = static_cast<size_t>(b);
        return i < static_cast<size_t>(GamepadButton::Count) ? i : 0;
    }
    void DriveVirtualTouches(float dt);
    Touch* FindTouch(int finger);
    int FreeFinger(int preferred) const;
    bool Apply(const InputEvent& e);  // false: must wait for the next frame
    void TouchDown(int finger, Vec2 p);
    void TouchMove(int finger, Vec2 p);
    void TouchEnd(int finger, Vec2 p, TouchPhase phase);

    World& world_;
    std::vector<InputEvent> live_;
    std::vector<InputEvent> scheduled_;
    size_t nextScheduled_ = 0;
    std::vector<InputEvent> deferred_;
    std::function<void(const InputEvent&)> recorder_;
    TouchSource* touchSource_ = nullptr;
    bool replaying_ = false;
    std::vector<TouchEvent> sourced_;
    bool recordFrameTimes_ = false;
    Clock lastClock_;  // the clock as the previous input step left it
    bool haveLastClock_ = false;

    struct FixedTrack {
        Touch touch;                // latest position
        Vec2 delivered{0};          // position the last step saw
        bool beganDelivered = false;
        bool ended = false;
        TouchPhase endPhase = TouchPhase::Ended;
    };
    void TrackForFixedSteps();

    std::vector<Touch> touches_;
    std::vector<FixedTrack> fixedTracks_;
    std::vector<Touch> fixedView_;
    bool fixedViewValid_ = false;
    std::vector<Touch> pointers_;
    static constexpr size_t kKeys = static_cast<size_t>(Key::Count);
    std::array<bool, kKeys> held_{}, down_{}, up_{};
    std::array<float, static_cast<size_t>(GamepadAxis::Count)> axes_{};
    static constexpr size_t kPadButtons = static_cast<size_t>(GamepadButton::Count);
    std::array<bool, kPadButtons> padHeld_{}, padDown_{}, padUp_{}, padChanged_{};
    std::vector<VirtualStick> sticks_;
    std::vector<VirtualTap> taps_;
    Vec2 mousePosition_{0};
    std::array<bool, 3> mouseHeld_{}, mouseDown_{}, mouseUp_{};
    int mouseFinger_ = -1;  // the touch the left button is acting as
    bool mouseAsTouch_ = true;
    Touch mousePointer_{-1, {0, 0}, {0, 0}, TouchPhase::Stationary};
    bool mousePointerLive_ = false;

    // Per input step: what changed, so that a second change waits a frame.
    std::vector<int> fingersChanged_, fingersBlocked_;
    std::array<bool, kKeys> keyChanged_{};
    std::array<bool, 3> buttonChanged_{};
    bool mouseBlocked_ = false;

    void Used(const InputEvent& e, bool mouseMoved);
    int endedMouseFinger_ = -1;
    int wheel_ = 0;
    InputDevice lastDevice_ = InputDevice::Touch;
    std::vector<int> madeFingers_;
};

}  // namespace engine
