/*
 * Steps animators through their controllers' states once per animation pass. AnimationSystem keeps
 * the enabled animators and calls Advance on each, which tries the transitions, moves the state's
 * time, fires the events passed on the way and then poses the bound transforms. Parameter writes
 * reach the state machine through settled_, which lets a step skip the transitions while no answer
 * can have changed. Events run arbitrary component code in the middle of a step, so generation_ is
 * compared after each call to notice that the state was replaced. Installing is lazy: entry points
 * call EnsureInstalled before they touch the playback state.
 */
#include "engine/anim/animator.h"

#include "engine/anim/internal/animation_system.h"
#include "engine/core/log.h"

#include <algorithm>
#include <cmath>

REFLECT(engine::Animator, FIELDS(controller, speed))

namespace engine {

namespace {

// A frame never fires more events than this: a tiny looping clip under a long frame would
// otherwise call its events thousands of times.
constexpr int kMaxEventsPerStep = 256;

// Gives the name getters something to return by reference when there is no controller or state.
const std::string kEmpty;

}  // namespace

// ---------------------------------------------------------------- system

AnimationSystem::AnimationSystem(World&) {}

void AnimationSystem::Add(Animator& a) {
    // Removing first keeps an animator from being listed twice and also drops dead references, so
    // the search below compares live ids.
    Remove(a);
    // Kept in creation order, whatever order they were enabled in.
    auto at = std::upper_bound(animators_.begin(), animators_.end(), a.instanceId(),
                               [](uint64_t id, const Ref<Animator>& r) {
                                   return r && id < r->instanceId();
                               });
    animators_.insert(at, Ref<Animator>(&a));
}

void AnimationSystem::Remove(Animator& a) {
    std::erase_if(animators_, [&](const Ref<Animator>& r) { return !r || r.get() == &a; });
}

// An animator added during the pass is not in the copy and first advances in the next pass.
void AnimationSystem::Animate(World&, float dt) {
    // Events may enable, disable or destroy animators: walk a copy. A pass reached from inside
    // this one takes none of the kept storage.
    std::vector<Ref<Animator>> snapshot = std::move(snapshot_);
    snapshot.assign(animators_.begin(), animators_.end());
    for (auto& r : snapshot) {
        Animator* a = r.get();
        // Asked at the animator's turn and not when the copy is made, because an event fired
        // earlier in the pass may have disabled or destroyed it.
        if (a && a->isActiveAndEnabled()) a->Advance(dt);
    }
    // Drops the references but keeps the capacity, so later passes can reuse the storage without
    // holding on to animators between frames.
    snapshot.clear();
    snapshot_ = std::move(snapshot);
}

// True the first time a key is seen. The set is shared by the animators of this system, so a key
// without an object path is reported once for all of them.
bool AnimationSystem::FirstReport(const std::string& key) { return reported_.insert(key).second; }

// ---------------------------------------------------------------- component

void Animator::Awake() { EnsureInstalled(); }
void Animator::OnEnable() { world().Service<AnimationSystem>().Add(*this); }
void Animator::OnDisable() {
    if (auto* s = world().FindService<AnimationSystem>()) s->Remove(*this);
}

void Animator::ReportOnce(const std::string& key, const std::string& message) const {
    World* w = gameObject().world();
    // Without a world there is nowhere to remember the key, so the message is logged each time.
    if (w && !w->Service<AnimationSystem>().FirstReport(key)) return;
    log::Warning(message);
}

void Animator::EnsureInstalled() const {
    // Compares the public field with what is installed, which is how a direct assignment to
    // `controller` gets noticed.
    if (!(controller == installed_)) Install(controller);
}

void Animator::SetController(AnimatorControllerRef c) {
    // The field must change too; otherwise the next EnsureInstalled would see a difference and put
    // the old controller back.
    controller = c;
    Install(std::move(c));
}

void Animator::Install(AnimatorControllerRef c) const {
    // Everything derived from the previous controller is reset before the null check, so
    // installing an empty reference leaves no parameters, bindings or state behind. The generation
    // changes as well, which stops a FireEvents loop that is still running.
    installed_ = c;
    values_.clear();
    bindings_.clear();
    state_ = -1;
    settled_ = false;
    time_ = 0;
    ++generation_;
    if (!c) return;
    if (!c->ready()) {
        ReportOnce("unprepared:" + c->name, "animator of " + gameObject().path() + ": controller " +
                                                c->name + " was never checked (OnLoaded); it does nothing");
        // Leaving installed_ empty makes it differ from `controller`, so the next use tries again
        // and picks the controller up once it has been checked.
        installed_ = {};
        return;
    }
    // One value is pushed per parameter in the same order, so an index from FindParameter also
    // indexes values_. A trigger starts unset whatever its defaultBool says.
    for (const AnimatorParameter& p : c->parameters) {
        Value v;
        v.f = p.defaultFloat;
        v.i = p.defaultInt;
        v.b = p.type == AnimatorParameterType::Bool && p.defaultBool;
        values_.push_back(v);
    }
    EnterState(c->entryIndex(), 0);
}

const AnimatorController* Animator::runtimeController() const {
    EnsureInstalled();
    return installed_.get();
}

const std::string& Animator::controllerName() const {
    const AnimatorController* c = runtimeController();
    return c ? c->name : kEmpty;
}

// ---------------------------------------------------------------- parameters

Animator::Value* Animator::Find(std::string_view name, AnimatorParameterType type, const char* verb) {
    EnsureInstalled();
    const AnimatorController* c = installed_.get();
    int i = c ? c->FindParameter(name) : -1;
    // Built only for a message: parameters are set by name from every soldier, every frame.
    auto who = [c] { return c ? "controller " + c->name : std::string("no controller"); };
    if (i < 0) {
        ReportOnce("param:" + (c ? c->name : std::string()) + ":" + std::string(name),
                   std::string(verb) + " \"" + std::string(name) + "\" on " + gameObject().path() +
                       ": " + who() + " has no such parameter");
        return nullptr;
    }
    AnimatorParameterType actual = c->parameters[static_cast<size_t>(i)].type;
    if (actual != type) {
        ReportOnce("type:" + c->name + ":" + std::string(name),
                   std::string(verb) + " \"" + std::string(name) + "\" on " + gameObject().path() +
                       ": in " + who() + " it is a parameter of another type");
        return nullptr;
    }
    return &values_[static_cast<size_t>(i)];
}

// The lookup for getters: it misses silently and lets a trigger be read as a bool. GetBool
// therefore works on a trigger, while SetBool on the same name is refused.
const Animator::Value* Animator::Find(std::string_view name, AnimatorParameterType type) const {
    EnsureInstalled();
    const AnimatorController* c = installed_.get();
    int i = c ? c->FindParameter(name) : -1;
    if (i < 0) return nullptr;
    AnimatorParameterType actual = c->parameters[static_cast<size_t>(i)].type;
    bool boolish = type == AnimatorParameterType::Bool &&
                   (actual == AnimatorParameterType::Trigger || actual == AnimatorParameterType::Bool);
    if (actual != type && !boolish) return nullptr;
    return &values_[static_cast<size_t>(i)];
}

template <class T>
void Animator::Write(std::string_view name, AnimatorParameterType type, const char* verb, T Value::*field, T v) {
    Value* p = Find(name, type, verb);
    if (!p) return;
    // The whole old value is copied because the tests below are answered against both the old and
    // the new one.
    const Value before = *p;
    p->*field = v;
    // Most writes store what was there (equal floats, 0 and -0 among them, answer alike).
    if (!settled_ || before.*field == v) return;
    const std::vector<AnimatorController::Test>* tests = installed_->TestsOf(static_cast<int>(p - values_.data()));
    if (!tests) {
        settled_ = false;
        return;
    }
    // Only a changed answer can make a link hold that did not before. With a test for greater than
    // 0.5, a write from 0.2 to 0.4 leaves the state settled, and one from 0.4 to 0.6 unsettles it.
    for (const AnimatorController::Test& test : *tests)
        if (Passes(test, before) != Passes(test, *p)) {
            settled_ = false;
            return;
        }
}

void Animator::SetFloat(std::string_view n, float v) { Write(n, AnimatorParameterType::Float, "SetFloat", &Value::f, v); }
void Animator::SetInteger(std::string_view n, int v) {
    Write(n, AnimatorParameterType::Int, "SetInteger", &Value::i, v);
}
void Animator::SetBool(std::string_view n, bool v) { Write(n, AnimatorParameterType::Bool, "SetBool", &Value::b, v); }
void Animator::SetTrigger(std::string_view n) {
    Write(n, AnimatorParameterType::Trigger, "SetTrigger", &Value::b, true);
}
void Animator::ResetTrigger(std::string_view n) {
    Write(n, AnimatorParameterType::Trigger, "ResetTrigger", &Value::b, false);
}
float Animator::GetFloat(std::string_view n) const {
    const Value* p = Find(n, AnimatorParameterType::Float);
    return p ? p->f : 0.0f;
}
int Animator::GetInteger(std::string_view n) const {
    const Value* p = Find(n, AnimatorParameterType::Int);
    return p ? p->i : 0;
}
bool Animator::GetBool(std::string_view n) const {
    const Value* p = Find(n, AnimatorParameterType::Bool);
    return p && p->b;
}
bool Animator::HasParameter(std::string_view n) const {
    const AnimatorController* c = runtimeController();
    return c && c->FindParameter(n) >= 0;
}

// ---------------------------------------------------------------- states

const AnimatorState* Animator::state() const {
    // Reads installed_ as it stands, so callers have to install first. A null result means no
    // controller or no entered state.
    const AnimatorController* c = installed_.get();
    return c && state_ >= 0 ? &c->states[static_cast<size_t>(state_)] : nullptr;
}

float Animator::StateLength() const {
    const AnimatorState* s = state();
    // A state without a clip counts as one second long, so exit times and normalized time still
    // have a length to divide by.
    return s && s->clip ? s->clip->length : 1.0f;
}

bool Animator::StateLoops() const {
    const AnimatorState* s = state();
    if (!s) return false;
    // A state set to follow its clip does not loop when it has no clip.
    if (s->loop == AnimatorStateLoop::Clip) return s->clip && s->clip->loop;
    return s->loop == AnimatorStateLoop::Loop;
}

const std::string& Animator::currentStateName() const {
    EnsureInstalled();
    const AnimatorState* s = state();
    return s ? s->name : kEmpty;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
    EnsureInstalled();
    AnimatorStateInfo info;
    const AnimatorState* s = state();
    // A layer other than 0 gets the default info, with an empty name and zero length.
    if (layer != 0 || !s) return info;
    info.name = s->name;
    info.length = StateLength();
    info.normalizedTime = static_cast<float>(time_ / info.length);
    info.speed = s->speed;
    info.loop = StateLoops();
    return info;
}

void Animator::EnterState(int index, float normalizedTime) const {
    // The state is set before the time is worked out, because StateLength and StateLoops read it.
    // Starting at 0.5 in a 4 second clip gives 2 seconds. Starting at 1.25 gives 5 seconds when
    // the state loops, and is cut to 4 when it does not.
    state_ = index;
    settled_ = false;
    time_ = std::max(0.0f, normalizedTime) * static_cast<double>(StateLength());
    if (!StateLoops()) time_ = std::min(time_, static_cast<double>(StateLength()));
    entered_ = true;
    ++generation_;
    bindings_.clear();
    const AnimatorState* s = state();
    if (!s || !s->clip) return;
    // Paths are resolved once on entry, so a transform added later is not moved until a state is
    // entered again. Each binding points into the clip's track list, which is why the bindings are
    // cleared on every entry and install.
    for (const AnimationTrack& track : s->clip->tracks) {
        Transform* t = track.path.empty() ? &transform() : transform().Find(track.path);
        if (!t) {
            ReportOnce("track:" + s->clip->name + ":" + track.path + ":" + gameObject().path(),
                       "clip " + s->clip->name + " keys \"" + track.path + "\", which is not below " +
                           gameObject().path());
            continue;
        }
        bindings_.push_back({Ref<Transform>(t), &track, 0, 0});
    }
}

void Animator::Play(std::string_view name, float normalizedTime) {
    EnsureInstalled();
    const AnimatorController* c = installed_.get();
    int i = c ? c->FindState(name) : -1;
    if (i < 0) {
        ReportOnce("play:" + (c ? c->name : std::string()) + ":" + std::string(name),
                   "Play \"" + std::string(name) + "\" on " + gameObject().path() + ": " +
                       (c ? "controller " + c->name + " has no such state" : "no controller"));
        return;
    }
    // Entering the state that is already current restarts it. No trigger is consumed, and the pose
    // changes at the next Advance.
    EnterState(i, normalizedTime);
}

// ---------------------------------------------------------------- playback

bool Animator::Holds(const AnimatorController::Link& link) const {
    // Without this, an any-state link whose bool stays true would restart its own target every
    // frame.
    if (link.anyState && link.to == state_ && !link.toSelf) return false;
    // Uses unwrapped time, so an exit time above 1 counts loops: in a looping 2 second clip, 1.5
    // holds from 3 seconds on.
    if (link.hasExitTime && time_ / StateLength() < link.exitTime) return false;
    for (const AnimatorController::Test& test : link.tests)
        if (!Passes(test, values_[static_cast<size_t>(test.parameter)])) return false;
    return true;
}

bool Animator::Passes(const AnimatorController::Test& test, const Value& v) {
    // Ordering tests compare as float, so an int of 3 passes greater than 2.5 and 2 does not.
    // Equality tests use the rounded `whole` instead and stay in integers.
    float number = test.type == AnimatorParameterType::Int ? static_cast<float>(v.i) : v.f;
    switch (test.mode) {
        case AnimatorConditionMode::If: return v.b;
        case AnimatorConditionMode::IfNot: return !v.b;
        case AnimatorConditionMode::Greater: return number > test.threshold;
        case AnimatorConditionMode::Less: return number < test.threshold;
        case AnimatorConditionMode::Equals: return v.i == test.whole;
        case AnimatorConditionMode::NotEqual: return v.i != test.whole;
    }
    return false;
}

// Takes the first transition that holds (at most one a frame) and consumes its triggers.
bool Animator::TakeTransition() {
    if (settled_) return false;
    const AnimatorController& c = *installed_;
    bool timed = false;
    for (const AnimatorController::Link& link : c.LinksFrom(state_)) {
        timed = timed || link.hasExitTime;
        if (!Holds(link)) continue;
        // Only the triggers tested by the link taken are cleared; others stay set for a later
        // transition.
        for (const AnimatorController::Test& test : link.tests)
            if (test.type == AnimatorParameterType::Trigger) values_[static_cast<size_t>(test.parameter)].b = false;
        EnterState(link.to, 0);
        return true;
    }
    // A link with an exit time can start to hold just because time passes, with no write to
    // unsettle the state, so such a state is tried every frame.
    settled_ = !timed;
    return false;
}

// Fires the events whose moments lie in (from, to] of the unwrapped playback time, or in
// [from, to] when the state has just begun. False when an event changed the animator's state
// (a new controller, a transition, Play, its object gone): the rest of the step is dropped.
bool Animator::FireEvents(double from, double to, bool includeFrom) {
    const AnimatorState* s = state();
    if (!s || !s->clip || s->clip->events.empty() || to < from) return true;
    const AnimationClip& clip = *s->clip;
    double length = clip.length;
    bool loops = StateLoops();
    // Begins one cycle early because an event placed at the very end of a cycle falls on the start
    // of the next. With length 2 and `from` at 2, an event at time 2 in cycle 0 lies exactly on
    // `from`.
    long firstCycle = loops ? std::max(0L, static_cast<long>(std::floor(from / length)) - 1) : 0;
    long lastCycle = loops ? static_cast<long>(std::floor(to / length)) : 0;
    unsigned generation = generation_;
    // Keep the clip alive even if an event installs another controller.
    AnimatorControllerRef keep = installed_;
    int fired = 0;
    for (long k = firstCycle; k <= lastCycle; ++k) {
        for (const AnimationEvent& e : clip.events) {
            // Moves the event onto the unwrapped timeline. With length 2, an event at 0.5 and a
            // step from 1.9 to 2.6, cycle 0 gives 0.5, which is too early, and cycle 1 gives 2.5,
            // which fires.
            double at = e.time + static_cast<double>(k) * length;
            bool inside = includeFrom ? at >= from : at > from;
            if (!inside || at > to) continue;
            // Reaching the cap drops the remaining events of this step but still returns true, so
            // the pose is applied.
            if (++fired > kMaxEventsPerStep) return true;
            if (gameObject().SendMessage(e.method, e.argument()) == 0)
                ReportOnce("event:" + installed_->name + ":" + e.method,
                           "animation event \"" + e.method + "\" of clip " + clip.name + " (controller " +
                               installed_->name + ") reaches no component of " + gameObject().path());
            if (!alive() || generation != generation_ || !isActiveAndEnabled()) return false;
        }
    }
    return true;
}

void Animator::ApplyPose() {
    const AnimatorState* s = state();
    if (!s || !s->clip) return;
    float length = s->clip->length;
    // Wrapped in double before narrowing, so a state that has looped for a long time keeps its
    // precision. A state that does not loop was already limited to its length.
    float t = static_cast<float>(StateLoops() ? std::fmod(time_, static_cast<double>(length)) : time_);
    for (Binding& b : bindings_) {
        Transform* target = b.target.get();
        // The transform may have been destroyed since the state was entered.
        if (!target) continue;
        const AnimationTrack& track = *b.track;
        const bool moves = !track.position.empty(), turns = !track.rotation.empty();
        if (moves && turns)
            target->SetLocalPositionAndRotation(AnimationClip::Sample(track.position, t, b.positionKey),
                                                AnimationClip::Sample(track.rotation, t, b.rotationKey));
        else if (moves)
            target->SetLocalPosition(AnimationClip::Sample(track.position, t, b.positionKey));
        else if (turns)
            target->SetLocalRotation(AnimationClip::Sample(track.rotation, t, b.rotationKey));
    }
}

void Animator::Advance(float dt) {
    EnsureInstalled();
    if (!installed_ || state_ < 0) return;
    // Tried before time moves, so exit times are judged on the time reached by the previous step,
    // and a state entered here receives the whole of `dt`.
    TakeTransition();
    const AnimatorState* s = state();
    double rate = static_cast<double>(std::max(0.0f, speed)) * s->speed;
    double from = time_;
    double to = from + std::max(0.0f, dt) * rate;
    // At the end of a state that does not loop, `from` and `to` become equal. The open start of
    // the range then keeps an event at the last moment from firing again each frame.
    if (!StateLoops()) to = std::min(to, static_cast<double>(StateLength()));
    bool includeFrom = entered_;
    // The flag and the time are stored before the events fire, because an event may call Play,
    // which sets both; storing them afterwards would undo the jump.
    entered_ = false;
    time_ = to;
    // The pose is skipped when an event replaced the state or stopped the animator.
    if (!FireEvents(from, to, includeFrom)) return;
    ApplyPose();
}

}  // namespace engine
