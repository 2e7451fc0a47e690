/*
 * Short builder functions turn literal arguments into events, clips, parameters, states,
 * conditions and transitions, so that a test can write a whole state machine as one nested
 * expression. The small builders only fill a struct; MakeClip and MakeController also pass the
 * result to OnLoaded, which checks it, and return it as a shared pointer. An animator treats a
 * controller that has not been through that check as none, so tests that play something build it
 * with these two. Nothing here keeps state between calls.
 */
#pragma once
// Clips and controllers built in code, the way the data loader leaves them (fields set, then
// OnLoaded), and a component that records the animation events it receives.

#include "engine/anim/animator.h"
#include "tests/support/world_fixture.h"

#include <memory>
#include <string>
#include <vector>

namespace anim_test {

using engine::AnimationClip;
using engine::AnimationEvent;
using engine::AnimatorController;
using engine::AnimatorParameterType;

inline AnimationEvent Event(float time, std::string method, int i = 0) {
    AnimationEvent e;
    e.time = time;
    e.method = std::move(method);
    e.intParameter = i;
    return e;
}

inline std::shared_ptr<AnimationClip> MakeClip(std::string name, float length, bool loop,
                                               std::vector<AnimationEvent> events = {},
                                               std::vector<engine::AnimationTrack> tracks = {}) {
    auto c = std::make_shared<AnimationClip>();
    c->name = std::move(name);
    c->length = length;
    c->loop = loop;
    c->events = std::move(events);
    c->tracks = std::move(tracks);
    std::string error;
    // EXPECT does not stop the test, so a refused clip is reported and still returned; later
    // failures in the same test may only follow from this one.
    EXPECT_TRUE(c->OnLoaded(error)) << error;
    return c;
}

inline engine::AnimatorParameter Param(std::string name, AnimatorParameterType type, float f = 0,
                                       int i = 0, bool b = false) {
    engine::AnimatorParameter p;
    p.name = std::move(name);
    p.type = type;
    p.defaultFloat = f;
    p.defaultInt = i;
    p.defaultBool = b;
    return p;
}

inline engine::AnimatorState State(std::string name, std::shared_ptr<AnimationClip> clip = nullptr,
                                   float speed = 1) {
    engine::AnimatorState s;
    s.name = std::move(name);
    s.clip = engine::AnimationClipRef(clip);
    s.speed = speed;
    return s;
}

inline engine::AnimatorCondition When(std::string parameter,
                                      engine::AnimatorConditionMode mode = engine::AnimatorConditionMode::If,
                                      float threshold = 0) {
    engine::AnimatorCondition c;
    c.parameter = std::move(parameter);
    c.mode = mode;
    c.threshold = threshold;
    return c;
}

// `from` empty: from any state.
inline engine::AnimatorTransition Go(std::string from, std::string to,
                                     std::vector<engine::AnimatorCondition> conditions,
                                     bool hasExitTime = false, float exitTime = 1) {
    engine::AnimatorTransition t;
    // Has to come before the move below: a moved-from string has no guaranteed content, so a named
    // source could then read as empty.
    t.anyState = from.empty();
    t.from = std::move(from);
    t.to = std::move(to);
    t.conditions = std::move(conditions);
    t.hasExitTime = hasExitTime;
    t.exitTime = exitTime;
    return t;
}

inline std::shared_ptr<AnimatorController> MakeController(
    std::string name, std::vector<engine::AnimatorParameter> parameters,
    std::vector<engine::AnimatorState> states, std::vector<engine::AnimatorTransition> transitions = {}) {
    auto c = std::make_shared<AnimatorController>();
    c->name = std::move(name);
    c->parameters = std::move(parameters);
    c->states = std::move(states);
    c->transitions = std::move(transitions);
    std::string error;
    // Transitions name states and parameters by string, so a misspelt name in a test shows up here
    // with its field, not later as a transition that is not taken.
    EXPECT_TRUE(c->OnLoaded(error)) << error;
    return c;
}

// One state playing `clip`.
inline std::shared_ptr<AnimatorController> Playing(std::shared_ptr<AnimationClip> clip) {
    // With no transitions the animator stays in this state, so what a test observes depends on the
    // clip and the frame times alone.
    return MakeController("Single", {}, {State("Play", std::move(clip))});
}

}  // namespace anim_test
