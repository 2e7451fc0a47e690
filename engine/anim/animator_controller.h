#pragma once
// A state machine of animation states, shared by every animator that installs it: its
// parameters with their defaults, the states of layer 0 with their clips, the entry state and
// the transitions between states. Read from assets/controllers/<Name>.yaml (`controller:Name`);
// the name is what the game compares ("DefaultController", "Soldier").

#include "engine/anim/animation_clip.h"
#include "engine/core/asset.h"
#include "engine/core/reflection.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class AnimatorParameterType { Float, Int, Bool, Trigger };

// If / IfNot test a bool or a trigger; Greater / Less a float or an int; Equals / NotEqual an int.
enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

// Clip: loop as the state's clip says; Loop / Once: whatever the clip says.
enum class AnimatorStateLoop { Clip, Loop, Once };

}  // namespace engine

REFLECT_ENUM(engine::AnimatorParameterType, Float, Int, Bool, Trigger)
REFLECT_ENUM(engine::AnimatorConditionMode, If, IfNot, Greater, Less, Equals, NotEqual)
REFLECT_ENUM(engine::AnimatorStateLoop, Clip, Loop, Once)

namespace engine {

struct AnimatorParameter {
    RECORD(AnimatorParameter)
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Float;
    float defaultFloat = 0;
    int defaultInt = 0;
    bool defaultBool = false;  // bools only; a trigger always starts unset
};

struct AnimatorCondition {
    RECORD(AnimatorCondition)
    std::string parameter;
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    float threshold = 0;
};

struct AnimatorState {
    RECORD(AnimatorState)
    std::string name;
    AnimationClipRef clip;  // none: an empty state one second long
    float speed = 1;
    AnimatorStateLoop loop = AnimatorStateLoop::Clip;
};

// Taken when every condition holds and, with `hasExitTime`, once the state has played
// `exitTime` of its length (1 = to its end). The triggers it tests are consumed.
struct AnimatorTransition {
    RECORD(AnimatorTransition)
    std::string from;       // a state's name; or set `anyState`
    bool anyState = false;  // from whichever state is current
    std::string to;
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1;
    // Lets an any-state transition restart the state it leads to; otherwise it is passed over
    // while that state is current.
    bool toSelf = false;
};

class AnimatorController : public Asset {
    RECORD(AnimatorController)
public:
    static constexpr const char* kKind = "controller";
    const char* kind() const override { return kKind; }

    std::vector<AnimatorParameter> parameters;
    std::string entryState;  // empty: the first state
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;

    // Checks names and types and links transitions to their states and parameters. A
    // controller built in code must pass through here before it is installed.
    bool OnLoaded(std::string& error) override;
    bool ready() const { return ready_; }

    int FindState(std::string_view name) const;      // -1 when none
    int FindParameter(std::string_view name) const;  // -1 when none
    int entryIndex() const { return entry_; }

    // Transitions in the order they are tried: any-state first, then those from the state.
    // Each carries what its test reads, so that the animators, which try the links of their
    // state every frame, read one record per link.
    struct Test {
        int parameter;  // index into `parameters`
        AnimatorParameterType type;
        AnimatorConditionMode mode;
        float threshold;
        int whole;  // the threshold rounded, for Equals and NotEqual
    };
    struct Link {
        int transition;  // index into `transitions`
        int to;
        bool anyState = false;
        bool toSelf = false;
        bool hasExitTime = false;
        float exitTime = 1;
        std::vector<Test> tests;  // per condition
    };
    const std::vector<Link>& LinksFrom(int state) const { return from_[static_cast<size_t>(state)]; }
    // The conditions that read parameter `p`: a write none of them answers differently after
    // cannot change which transition holds. Null when `p` is not known to the checked tables.
    const std::vector<Test>* TestsOf(int p) const {
        return static_cast<size_t>(p) < testsOf_.size() ? &testsOf_[static_cast<size_t>(p)] : nullptr;
    }

private:
    bool ready_ = false;
    int entry_ = 0;
    std::vector<std::vector<Link>> from_;
    std::vector<std::vector<Test>> testsOf_;  // per parameter
};
using AnimatorControllerRef = AssetRef<AnimatorController>;

}  // namespace engine
