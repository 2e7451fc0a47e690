#pragma once
// Plays an animator controller on its object: keeps the parameters, runs the state machine of
// layer 0, moves the child transforms the current clip keys, and fires the clip's events as
// calls by name on the components of its object. Advances in the frame's animation step,
// by game time × `speed` × the state's speed.

#include "engine/anim/animator_controller.h"
#include "engine/core/component.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct AnimatorStateInfo {
    std::string name;
    float normalizedTime = 0;  // 1 per length played; keeps counting on a looping state
    float length = 0;          // seconds
    float speed = 1;
    bool loop = false;
    bool IsName(std::string_view n) const { return name == n; }
};

class Animator : public Component {
    COMPONENT(Animator)
public:
    // The controller in use. Assigning the field directly also installs it, at the next use.
    AnimatorControllerRef controller;
    float speed = 1;  // below 0 counts as 0

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    // ---- the controller ----
    // Installs `c`: the state machine restarts at the entry state and every parameter takes
    // the controller's default, also when `c` is the one already installed.
    void SetController(AnimatorControllerRef c);
    const AnimatorController* runtimeController() const;
    // Empty when none is installed.
    const std::string& controllerName() const;

    // ---- parameters ----
    // A name the controller lacks, or of another type, is logged once and changes nothing;
    // reading one gives 0 / false.
    void SetFloat(std::string_view name, float value);
    void SetInteger(std::string_view name, int value);
    void SetBool(std::string_view name, bool value);
    // Stays set until a transition that tests it is taken, or ResetTrigger.
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    float GetFloat(std::string_view name) const;
    int GetInteger(std::string_view name) const;
    bool GetBool(std::string_view name) const;  // also a trigger's state
    bool HasParameter(std::string_view name) const;

    // ---- states (layer 0 only) ----
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer = 0) const;
    // Empty when no controller is installed.
    const std::string& currentStateName() const;
    bool IsInState(std::string_view name) const { return currentStateName() == name; }
    // Jumps to a state at a fraction of its length; its events from there on fire as usual.
    void Play(std::string_view state, float normalizedTime = 0);

    // One step of `dt` seconds of game time (the animation step calls it every frame).
    void Advance(float dt);

private:
    struct Value {
        float f = 0;
        int i = 0;
        bool b = false;
    };
    struct Binding {
        Ref<Transform> target;
        const AnimationTrack* track = nullptr;
        size_t positionKey = 0;  // the keys the last pose was sampled at
        size_t rotationKey = 0;
    };

    void EnsureInstalled() const;
    void Install(AnimatorControllerRef c) const;
    void EnterState(int state, float normalizedTime) const;
    bool TakeTransition();
    bool Holds(const AnimatorController::Link& link) const;
    static bool Passes(const AnimatorController::Test& test, const Value& v);
    bool FireEvents(double from, double to, bool includeFrom);
    void ApplyPose();
    Value* Find(std::string_view name, AnimatorParameterType type, const char* verb);
    // Writes a parameter, unsettling the transitions when a condition answers otherwise now.
    template <class T>
    void Write(std::string_view name, AnimatorParameterType type, const char* verb, T Value::*field, T v);
    const Value* Find(std::string_view name, AnimatorParameterType type) const;
    const AnimatorState* state() const;
    float StateLength() const;
    bool StateLoops() const;
    void ReportOnce(const std::string& key, const std::string& message) const;

    // Installation is lazy (a controller assigned through the field, or a getter called before
    // the first frame), so the playback state may change under const accessors.
    mutable AnimatorControllerRef installed_;
    mutable std::vector<Value> values_;
    mutable int state_ = -1;
    mutable double time_ = 0;  // seconds into the current state, unwrapped
    mutable bool entered_ = false;  // the state has not advanced yet: events at its start fire
    mutable unsigned generation_ = 0;  // changes with every install, transition or Play
    mutable std::vector<Binding> bindings_;
    // No link out of the current state held when last tried, none waits on an exit time, and no
    // condition has answered otherwise since: the links need not be tried again.
    mutable bool settled_ = false;
};

}  // namespace engine
