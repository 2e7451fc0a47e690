/*
 * Turns raw input events into the state the rest of the engine reads: touches, keys, mouse,
 * gamepad and wheel. Once a frame, Input settles the clock, ages last frame's state, gathers
 * deferred, scheduled, live and platform events in that order, and passes each to Apply. What
 * Apply refuses waits for the next frame, so a quick press and release still show up in separate
 * frames. Keys and axes then drive the virtual fingers, after which the pointer list and the
 * tracks for physics steps are built. The static Input functions at the end read this state from
 * the current world and fall back to neutral values when there is none.
 */
#include "engine/input/internal/input_system.h"

#include "engine/core/component.h"

#include <algorithm>
#include <cmath>

namespace engine {

const char* TouchPhaseName(TouchPhase p) {
    switch (p) {
        case TouchPhase::Began: return "Began";
        case TouchPhase::Moved: return "Moved";
        case TouchPhase::Stationary: return "Stationary";
        case TouchPhase::Ended: return "Ended";
        case TouchPhase::Canceled: return "Canceled";
    }
    // Reached by a value that is none of the enumerators, for instance one cast from an integer.
    return "?";
}

const char* InputDeviceName(InputDevice d) {
    switch (d) {
        case InputDevice::Touch: return "Touch";
        case InputDevice::Keyboard: return "Keyboard";
        case InputDevice::Mouse: return "Mouse";
        case InputDevice::Gamepad: return "Gamepad";
    }
    return "?";
}

InputSystem::InputSystem(World& world) : world_(world) {}

// A gamepad stick at rest is rarely at 0: only a push this far counts as using the pad.
constexpr float kPadInUse = 0.5f;

// Runs for an event after Apply has accepted it, so a deferred press changes the last device in
// the frame it takes effect. Releases fall to the default and leave the device as it was.
void InputSystem::Used(const InputEvent& e, bool mouseMoved) {
    using T = InputEvent::Type;
    switch (e.type) {
        case T::Down:
        case T::Move:
            // Fingers listed in madeFingers_ stand for keys, mouse or pad. Counting them as
            // touches would flip the device to Touch right after the key press that caused them.
            if (std::find(madeFingers_.begin(), madeFingers_.end(), e.finger) == madeFingers_.end())
                lastDevice_ = InputDevice::Touch;
            break;
        case T::KeyDown: lastDevice_ = InputDevice::Keyboard; break;
        case T::MouseDown:
        case T::Wheel: lastDevice_ = InputDevice::Mouse; break;
        case T::MouseMove:
            if (mouseMoved) lastDevice_ = InputDevice::Mouse;
            break;
        case T::PadDown: lastDevice_ = InputDevice::Gamepad; break;
        case T::PadAxis:
            if (std::abs(e.value) >= kPadInUse) lastDevice_ = InputDevice::Gamepad;
            break;
        default: break;
    }
}

// Queued until the next Input, which stamps the event with its own frame number; a frame set by
// the caller is overwritten there.
void InputSystem::Push(InputEvent e) { live_.push_back(e); }

// May be called while earlier events are still playing. Entries before nextScheduled_ have been
// played and are dropped, and the index restarts at 0 for the merged list.
void InputSystem::Schedule(const std::vector<InputEvent>& events) {
    // Keep what is still to come, add the new ones, and keep frame order (stable).
    std::vector<InputEvent> rest(scheduled_.begin() + static_cast<long>(nextScheduled_), scheduled_.end());
    rest.insert(rest.end(), events.begin(), events.end());
    // Input walks the list from the front and stops at the first later frame, so it must be
    // sorted. Stability matters too: a Down and a Move of the same finger in the same frame must
    // keep their order, and older entries stay ahead of new ones.
    std::stable_sort(rest.begin(), rest.end(),
                     [](const InputEvent& a, const InputEvent& b) { return a.frame < b.frame; });
    scheduled_ = std::move(rest);
    nextScheduled_ = 0;
}

// The pointer leads into touches_ and is good until a touch is added or erased, so look it up
// again after TouchDown. A finger that ended this frame is still found, since it is erased at the
// start of the next Input.
Touch* InputSystem::FindTouch(int finger) {
    for (auto& t : touches_)
        if (t.fingerId == finger) return &t;
    return nullptr;
}

// Gives the preferred number if no touch has it, otherwise the lowest free one: with fingers 0 and
// 1 in touches_, asking for 0 returns 2. Fingers that ended this frame still count as used.
int InputSystem::FreeFinger(int preferred) const {
    auto used = [&](int f) {
        return std::any_of(touches_.begin(), touches_.end(), [&](const Touch& t) { return t.fingerId == f; });
    };
    if (!used(preferred)) return preferred;
    int f = 0;
    while (used(f)) ++f;
    return f;
}

void InputSystem::TouchDown(int finger, Vec2 p) {
    if (Touch* t = FindTouch(finger)) {
        // A second press of a finger that is already down: the platform lost its release.
        TouchMove(t->fingerId, p);
        return;
    }
    touches_.push_back({finger, p, {0, 0}, TouchPhase::Began});
}

void InputSystem::TouchMove(int finger, Vec2 p) {
    Touch* t = FindTouch(finger);
    if (!t) return;
    // The delta adds up over the frame: moves from x 10 to 12 and then to 15 leave a delta of 5,
    // not 3.
    t->deltaPosition += p - t->position;
    t->position = p;
    // A touch that began this frame stays Began even if it moves, so that readers don't miss the
    // press.
    if (t->phase == TouchPhase::Stationary && t->deltaPosition != Vec2(0, 0)) t->phase = TouchPhase::Moved;
}

// Marks the touch without removing it, so readers see the final phase for one frame; the next
// Input erases it.
void InputSystem::TouchEnd(int finger, Vec2 p, TouchPhase phase) {
    Touch* t = FindTouch(finger);
    if (!t) return;
    // A lift carries a last position, which goes into the delta. A cancelled touch stays where it
    // was last seen.
    if (phase == TouchPhase::Ended) {
        t->deltaPosition += p - t->position;
        t->position = p;
    }
    t->phase = phase;
}

// One event into the state, unless it would be a second change of the same finger, key or
// button in this step: then it (and everything after it on that channel) waits a frame.
bool InputSystem::Apply(const InputEvent& e) {
    using T = InputEvent::Type;
    auto contains = [](const std::vector<int>& v, int f) { return std::find(v.begin(), v.end(), f) != v.end(); };
    switch (e.type) {
        case T::Down:
        case T::Up:
        case T::Cancel:
        case T::Move: {
            int f = e.finger;
            // A finger may go down or up once per step. With Down, Up, Down in one batch the first
            // Down applies, the Up is refused and blocks the finger, and the second Down is
            // refused with it. Next frame the Up applies and the Down waits once more, so the
            // three take three frames and keep their order.
            bool changed = contains(fingersChanged_, f);
            bool blocked = contains(fingersBlocked_, f);
            bool ending = false;
            if (Touch* t = FindTouch(f))
                ending = t->phase == TouchPhase::Ended || t->phase == TouchPhase::Canceled;
            // A Move may follow a Down in the same step, because it just shifts the new touch.
            // After a lift it has to wait, or it would shift a touch that is already over.
            if (blocked || (e.type != T::Move && changed) || (e.type == T::Move && ending)) {
                if (!blocked) fingersBlocked_.push_back(f);
                return false;
            }
            if (e.type == T::Move) {
                TouchMove(f, e.position);
            } else {
                if (e.type == T::Down) {
                    // A Down for a finger that is already there counts as a move and is not noted
                    // as a change, so its lift can still apply in this step.
                    if (FindTouch(f)) {
                        TouchMove(f, e.position);
                        return true;
                    }
                    TouchDown(f, e.position);
                } else {
                    // A lift of an unknown finger is used up here; returning false would defer it
                    // to the next frame for nothing.
                    if (!FindTouch(f)) return true;
                    TouchEnd(f, e.position, e.type == T::Up ? TouchPhase::Ended : TouchPhase::Canceled);
                }
                fingersChanged_.push_back(f);
            }
            return true;
        }
        case T::KeyDown:
        case T::KeyUp: {
            if (e.key == Key::None) return true;
            size_t k = Index(e.key);
            // Down and up of one key in the same step would leave it not held at the end of the
            // frame. The second change waits, so the key is held for at least one frame.
            if (keyChanged_[k]) return false;
            bool down = e.type == T::KeyDown;
            if (held_[k] == down) return true;  // a repeat, or a release of a key never pressed
            keyChanged_[k] = true;
            held_[k] = down;
            (down ? down_ : up_)[k] = true;
            return true;
        }
        case T::FrameTime: return true;  // taken by the input step before anything else
        // The finger field carries the number of clicks here, and several wheel events in a frame
        // add up.
        case T::Wheel: wheel_ += e.finger; return true;
        case T::Resize:
            // The platform draws at the new size from the next frame (App::Run).
            world_.screen.width = std::max(1, static_cast<int>(e.position.x));
            world_.screen.height = std::max(1, static_cast<int>(e.position.y));
            return true;
        case T::PadAxis:
            // Axes have no press to lose, so nothing is deferred and the last value in the step
            // wins. The modulo keeps an odd axis number inside the array.
            axes_[static_cast<size_t>(e.axis) % axes_.size()] = Clamp(e.value, -1.0f, 1.0f);
            return true;
        case T::PadDown:
        case T::PadUp: {
            size_t b = PadIndex(e.button);
            if (padChanged_[b]) return false;
            bool down = e.type == T::PadDown;
            if (padHeld_[b] == down) return true;
            padChanged_[b] = true;
            padHeld_[b] = down;
            (down ? padDown_ : padUp_)[b] = true;
            return true;
        }
        case T::MouseDown:
        case T::MouseUp:
        case T::MouseMove: {
            // Once one mouse event is put off, the rest of the step's mouse events wait too, moves
            // included. Otherwise the pointer would run ahead of the button change that came
            // before the move.
            if (mouseBlocked_) return false;
            if (e.type == T::MouseMove) {
                mousePosition_ = e.position;
                // While the left button stands for a touch, pointer motion moves that touch as
                // well.
                if (mouseFinger_ >= 0) TouchMove(mouseFinger_, e.position);
                if (mousePointerLive_) {
                    mousePointer_.deltaPosition += e.position - mousePointer_.position;
                    mousePointer_.position = e.position;
                    if (mousePointer_.phase == TouchPhase::Stationary) mousePointer_.phase = TouchPhase::Moved;
                }
                return true;
            }
            // The finger field holds the button number. Anything above 2 counts as button 2.
            int b = std::clamp(e.finger, 0, 2);
            bool down = e.type == T::MouseDown;
            if (buttonChanged_[static_cast<size_t>(b)]) {
                mouseBlocked_ = true;
                return false;
            }
            if (mouseHeld_[static_cast<size_t>(b)] == down) return true;
            // The touch that stands for the left button must be free to change as well.
            if (b == 0 && !down && mouseFinger_ >= 0 && contains(fingersChanged_, mouseFinger_)) {
                mouseBlocked_ = true;
                return false;
            }
            buttonChanged_[static_cast<size_t>(b)] = true;
            mouseHeld_[static_cast<size_t>(b)] = down;
            (down ? mouseDown_ : mouseUp_)[static_cast<size_t>(b)] = true;
            mousePosition_ = e.position;
            // Just the left button makes a touch or a pointer; the others end here with their held
            // and edge flags set.
            if (b != 0) return true;
            if (down && mouseAsTouch_) {
                // A real finger may already be number 0, so the mouse takes a free number and
                // keeps it in mouseFinger_ until the release.
                mouseFinger_ = FreeFinger(0);
                TouchDown(mouseFinger_, e.position);
                fingersChanged_.push_back(mouseFinger_);
            } else if (down) {
                // With the mouse not acting as a touch, the press lives outside touches_ under
                // finger -1. It reaches pointers_ but neither touch rules nor physics steps.
                mousePointer_ = {-1, e.position, {0, 0}, TouchPhase::Began};
                // The release below goes by what the press created, not by mouseAsTouch_, so
                // switching that setting during a press still ends the right one.
                mousePointerLive_ = true;
            } else if (mouseFinger_ >= 0) {
                TouchEnd(mouseFinger_, e.position, TouchPhase::Ended);
                fingersChanged_.push_back(mouseFinger_);
                // The ended touch stays in touches_ for this frame while mouseFinger_ is cleared,
                // so its number is remembered here until the next Input.
                endedMouseFinger_ = mouseFinger_;
                mouseFinger_ = -1;
            } else if (mousePointerLive_) {
                mousePointer_.deltaPosition += e.position - mousePointer_.position;
                mousePointer_.position = e.position;
                mousePointer_.phase = TouchPhase::Ended;
            }
            return true;
        }
    }
    return true;
}

void InputSystem::Input(World& world) {
    int frame = world.time.frameCount;

    // A recorded frame length replaces the one this run measured: the clock is put back to
    // where the last frame left it and advanced again, exactly as the recorded run did.
    for (size_t i = nextScheduled_; i < scheduled_.size() && scheduled_[i].frame <= frame; ++i) {
        const InputEvent& e = scheduled_[i];
        // Frame times are matched exactly. One whose frame has passed is ignored here, and the
        // event loop further down steps over it.
        if (e.type != InputEvent::Type::FrameTime || e.frame != frame) continue;
        Clock& c = world.time;
        if (haveLastClock_) {
            c.time = lastClock_.time;
            c.unscaledTime = lastClock_.unscaledTime;
        } else {
            // On the first step there is no saved clock, so this frame's measured lengths are
            // subtracted instead.
            c.time -= c.deltaTime;
            c.unscaledTime -= c.unscaledDeltaTime;
        }
        // Advance counts the frame again. Without this step back the count would rise twice, and
        // scheduled events, which are matched by frame, would come too early.
        --c.frameCount;
        c.Advance(e.seconds);
        if (recorder_) recorder_(e);
    }
    if (recordFrameTimes_ && recorder_) {
        InputEvent e;
        e.type = InputEvent::Type::FrameTime;
        e.frame = frame;
        e.seconds = world.time.unscaledDeltaTime;
        recorder_(e);
    }
    // Saved after any correction, so the next replaced frame builds on the replayed time and not
    // on the measured one.
    lastClock_ = world.time;
    haveLastClock_ = true;

    // Last frame's releases are gone; what stays is stationary until it moves.
    std::erase_if(touches_, [](const Touch& t) {
        return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    });
    for (auto& t : touches_) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {0, 0};
    }
    if (mousePointerLive_) {
        if (mousePointer_.phase == TouchPhase::Ended) {
            mousePointerLive_ = false;
        } else {
            mousePointer_.phase = TouchPhase::Stationary;
            mousePointer_.deltaPosition = {0, 0};
        }
    }
    // These flags describe changes within one frame. The held states are left alone, since they
    // last until a release is applied.
    down_.fill(false);
    up_.fill(false);
    mouseDown_.fill(false);
    mouseUp_.fill(false);
    fingersChanged_.clear();
    fingersBlocked_.clear();
    keyChanged_.fill(false);
    buttonChanged_.fill(false);
    padDown_.fill(false);
    padUp_.fill(false);
    padChanged_.fill(false);
    mouseBlocked_ = false;
    endedMouseFinger_ = -1;
    wheel_ = 0;

    // What waited from last frame goes first, then this frame's scripted and live events.
    std::vector<InputEvent> batch = std::move(deferred_);
    deferred_.clear();
    auto take = [&](InputEvent e) {
        // A scheduled event that comes late gets the frame in which it really enters. It is
        // recorded here once; when Apply defers it, it returns through deferred_ without being
        // recorded again, and a replay defers it the same way.
        e.frame = frame;
        if (recorder_) recorder_(e);
        batch.push_back(e);
    };
    for (; nextScheduled_ < scheduled_.size() && scheduled_[nextScheduled_].frame <= frame; ++nextScheduled_)
        if (scheduled_[nextScheduled_].type != InputEvent::Type::FrameTime) take(scheduled_[nextScheduled_]);
    for (auto& e : live_) take(e);
    live_.clear();
    // In a replay the recording already holds the source's touches, and asking the source as well
    // would add live fingers to them.
    if (touchSource_ && !replaying_) {
        sourced_.clear();
        touchSource_->Touches(sourced_);
        for (const TouchEvent& t : sourced_) {
            InputEvent e;
            e.type = t.type == TouchEvent::Type::Down ? InputEvent::Type::Down
                     : t.type == TouchEvent::Type::Move ? InputEvent::Type::Move
                                                        : InputEvent::Type::Up;
            e.finger = t.finger;
            e.position = t.position;
            take(e);
        }
    }

    for (auto& e : batch) {
        // Has to be worked out before Apply, which overwrites mousePosition_. A MouseMove that
        // reports the same place does not make the mouse the last device used.
        const bool mouseMoved = e.type == InputEvent::Type::MouseMove && e.position != mousePosition_;
        if (!Apply(e)) {
            deferred_.push_back(e);
            continue;
        }
        Used(e, mouseMoved);
    }

    // Comes after the batch so the sticks see this frame's keys, and before pointers_ is copied so
    // the fingers they make are in it. The unscaled time lets a dragging stick move while game
    // time stands still.
    DriveVirtualTouches(world.time.unscaledDeltaTime);

    pointers_ = touches_;
    if (mousePointerLive_) pointers_.push_back(mousePointer_);
    TrackForFixedSteps();
}

// Follows from the keys and gamepad as they stand after this frame's events, so recordings
// need only those.
void InputSystem::DriveVirtualTouches(float dt) {
    for (auto& s : sticks_) {
        auto axis = [&](GamepadAxis a) {
            if (a == GamepadAxis::None) return 0.0f;
            float v = GetAxis(a);
            // Past the dead zone the value is used as it is, not rescaled: with a dead zone of
            // 0.2, a reading of 0.19 gives 0 and 0.25 gives 0.25.
            return std::abs(v) < s.deadZone ? 0.0f : v;
        };
        auto held = [&](Key k) { return k != Key::None && GetKey(k); };
        auto key = [&](Key k) { return held(k) ? 1.0f : 0.0f; };
        // The vertical axis is subtracted, so a negative reading pushes the finger up. The up key
        // with a reading of 0.4 gives 1 - 0.4 = 0.6.
        Vec2 d{key(s.right) - key(s.left) + axis(s.axisX), key(s.up) - key(s.down) - axis(s.axisY)};
        d = {Clamp(d.x, -1.0f, 1.0f), Clamp(d.y, -1.0f, 1.0f)};
        // Opposite keys cancel to a zero deflection but still hold the finger down, so it rests at
        // the centre instead of lifting.
        bool active = d != Vec2(0, 0) || held(s.up) || held(s.down) || held(s.left) || held(s.right);
        Touch* t = FindTouch(s.finger);
        // An ended touch keeps its number until the next Input erases it. A stick that is still
        // held goes down again then.
        if (t && (t->phase == TouchPhase::Ended || t->phase == TouchPhase::Canceled)) continue;
        if (!t) {
            if (active) TouchDown(s.finger, s.centre);
            continue;
        }
        if (t->phase == TouchPhase::Began) continue;  // moves from the next frame, so the press is where it began
        if (!active) {
            TouchEnd(s.finger, t->position, TouchPhase::Ended);
            continue;
        }
        if (!s.drag) {
            // The finger's place is set outright from the deflection: centre (100, 100), reach 50
            // and full right give (150, 100), however long the frame was.
            TouchMove(s.finger, s.centre + d * s.reach);
            continue;
        }
        // For a dragging stick the reach is a speed per second: 300 at full deflection over 0.02
        // seconds moves the finger by 6.
        Vec2 next = t->position + d * s.reach * dt;
        if (next.x < s.areaMin.x || next.y < s.areaMin.y || next.x > s.areaMax.x || next.y > s.areaMax.y)
            TouchEnd(s.finger, t->position, TouchPhase::Ended);  // and down again at the centre next frame
        else
            TouchMove(s.finger, next);
    }
    for (auto& tap : taps_) {
        bool held = (tap.key != Key::None && GetKey(tap.key)) || (tap.button != GamepadButton::None && GetButton(tap.button));
        Touch* t = FindTouch(tap.finger);
        if (t && (t->phase == TouchPhase::Ended || t->phase == TouchPhase::Canceled)) continue;
        if (held && !t) TouchDown(tap.finger, tap.point);
        // A finger that began this frame is not lifted yet. A key struck and released within one
        // step gives a finger down in this frame and up in the next, because Apply puts off the
        // release.
        if (!held && t && t->phase != TouchPhase::Began) TouchEnd(tap.finger, tap.point, TouchPhase::Ended);
    }
}

// Physics steps don't line up with frames: several may run in one frame, or none. Each press gets
// a track that lasts until steps have seen both its start and its end.
void InputSystem::TrackForFixedSteps() {
    for (auto& t : touches_) {
        FixedTrack* track = nullptr;
        for (auto& f : fixedTracks_)
            if (f.touch.fingerId == t.fingerId && !f.ended) track = &f;
        // A new press gets its own track even if an earlier one with the same finger number has
        // ended but is still waiting to be seen. Two quick taps between steps therefore remain two
        // touches.
        if (t.phase == TouchPhase::Began || !track) {
            fixedTracks_.push_back({t, t.position});
            track = &fixedTracks_.back();
        }
        track->touch.position = t.position;
        if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) {
            track->ended = true;
            track->endPhase = t.phase;
        }
    }
    // While game time stands still no physics step runs, and none later sees what happened.
    if (world_.time.timeScale <= 0) FixedStep(world_, 0);
    fixedViewValid_ = false;
}

// Builds the touches as the coming physics step should see them. Take a finger down at x 100 that
// moves to 110 and lifts before any step: the first step sees Began at 100, the second sees the
// end phase at 110 with a delta of 10.
const std::vector<Touch>& InputSystem::fixedTouches() {
    if (fixedViewValid_) return fixedView_;
    fixedView_.clear();
    for (auto& f : fixedTracks_) {
        Touch t = f.touch;
        t.deltaPosition = t.position - f.delivered;
        t.phase = !f.beganDelivered ? TouchPhase::Began
                  : f.ended         ? f.endPhase
                  : t.deltaPosition != Vec2(0, 0) ? TouchPhase::Moved
                                                  : TouchPhase::Stationary;
        // A finger that moved before any step saw it begin still begins where it went down
        // (a virtual stick jumps to its deflection the frame after its press); the next step
        // sees the move.
        if (t.phase == TouchPhase::Began) t.position = f.delivered, t.deltaPosition = {0, 0};
        fixedView_.push_back(t);
    }
    fixedViewValid_ = true;
    return fixedView_;
}

// After each physics step: what it could see has been seen.
void InputSystem::FixedStep(World&, float) {
    // Must come before the flags below are set. A touch that both began and ended since the last
    // step has just shown its start, and removing it now would hide its end.
    std::erase_if(fixedTracks_, [](const FixedTrack& f) { return f.beganDelivered && f.ended; });
    for (auto& f : fixedTracks_) {
        // In the step that showed the start, delivered stays at the place of the press, so the
        // next step gets all the movement since then as its delta.
        if (f.beganDelivered) f.delivered = f.touch.position;
        f.beganDelivered = true;
    }
    fixedViewValid_ = false;
}

// ---------------------------------------------------------------- Input

namespace {

InputSystem* System() {
    World* w = World::CurrentOrNull();
    return w ? w->FindService<InputSystem>() : nullptr;
}

// During a physics step callers get the per-step view, elsewhere the frame's touches, so the same
// game code works in both.
const std::vector<Touch>& CurrentTouches(InputSystem& s) {
    World* w = World::CurrentOrNull();
    return w && w->time.inFixedStep ? s.fixedTouches() : s.touches();
}

// Lets touches() return a reference that stays valid when there is no input system.
const std::vector<Touch> kNoTouches;

}  // namespace

int Input::touchCount() {
    auto* s = System();
    return s ? static_cast<int>(CurrentTouches(*s).size()) : 0;
}

Touch Input::GetTouch(int i) {
    auto* s = System();
    // An index out of range gives finger -1 with phase Canceled, so a caller must check for that
    // before using the result.
    if (!s || i < 0 || i >= static_cast<int>(CurrentTouches(*s).size()))
        return {-1, {0, 0}, {0, 0}, TouchPhase::Canceled};
    return CurrentTouches(*s)[static_cast<size_t>(i)];
}

const std::vector<Touch>& Input::touches() {
    auto* s = System();
    return s ? CurrentTouches(*s) : kNoTouches;
}

bool Input::GetKey(Key k) { return System() && System()->GetKey(k); }
bool Input::GetKeyDown(Key k) { return System() && System()->GetKeyDown(k); }
bool Input::GetKeyUp(Key k) { return System() && System()->GetKeyUp(k); }
Vec2 Input::mousePosition() { return System() ? System()->mousePosition() : Vec2(0); }
bool Input::GetMouseButton(int b) { return System() && System()->GetMouseButton(b); }
bool Input::GetMouseButtonDown(int b) { return System() && System()->GetMouseButtonDown(b); }
bool Input::GetMouseButtonUp(int b) { return System() && System()->GetMouseButtonUp(b); }
float Input::GetAxis(GamepadAxis a) { return System() ? System()->GetAxis(a) : 0.0f; }
bool Input::GetButton(GamepadButton b) { return System() && System()->GetButton(b); }
bool Input::GetButtonDown(GamepadButton b) { return System() && System()->GetButtonDown(b); }
bool Input::GetButtonUp(GamepadButton b) { return System() && System()->GetButtonUp(b); }
InputDevice Input::lastDevice() { return System() ? System()->lastDevice() : InputDevice::Touch; }
// Negative numbers are turned away first because -1 is the value of mouseFinger_ and
// endedMouseFinger_ when they name no finger.
bool Input::IsMouseTouch(int fingerId) { return System() && fingerId >= 0 && System()->IsMouseTouch(fingerId); }
bool Input::IsMadeTouch(int fingerId) {
    auto* s = System();
    if (!s) return false;
    const auto& made = s->madeFingers();
    return std::find(made.begin(), made.end(), fingerId) != made.end();
}
bool Input::mouseAsTouch() { return !System() || System()->mouseAsTouch(); }
void Input::SetMouseAsTouch(bool on) {
    if (auto* s = System()) s->SetMouseAsTouch(on);
}

void Input::SetTouchSource(TouchSource* source) {
    if (World* w = World::CurrentOrNull()) w->Service<InputSystem>().SetTouchSource(source);
}

}  // namespace engine
