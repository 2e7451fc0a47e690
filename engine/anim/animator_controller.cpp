/*
 * Checks a controller's data and turns its names into indexes for the animator to run on. OnLoaded
 * validates parameters, then states, then transitions, each stage looking up names that the
 * earlier ones proved unique. Along the way it builds two tables: the links that can leave each
 * state, and the distinct tests made on each parameter. A controller counts as ready only when the
 * whole pass succeeds.
 */
#include "engine/anim/animator_controller.h"

#include "engine/core/component.h"

#include <algorithm>
#include <cmath>

// The tables and indexes that OnLoaded derives are not among the reflected fields.
REFLECT_RECORD(engine::AnimatorParameter, FIELDS(name, type, defaultFloat, defaultInt, defaultBool))
REFLECT_RECORD(engine::AnimatorCondition, FIELDS(parameter, mode, threshold))
REFLECT_RECORD(engine::AnimatorState, FIELDS(name, clip, speed, loop))
REFLECT_RECORD(engine::AnimatorTransition,
               FIELDS(from, anyState, to, conditions, hasExitTime, exitTime, toSelf))
REFLECT_RECORD(engine::AnimatorController, FIELDS(parameters, entryState, states, transitions))
REGISTER_ASSET(engine::AnimatorController, "controllers")

namespace engine {

namespace {

const char* ModeName(AnimatorConditionMode m) {
    for (auto& [n, v] : EnumInfo<AnimatorConditionMode>::entries)
        if (v == static_cast<int>(m)) return n;
    return "?";
}
const char* TypeName(AnimatorParameterType t) {
    for (auto& [n, v] : EnumInfo<AnimatorParameterType>::entries)
        if (v == static_cast<int>(t)) return n;
    return "?";
}

// Decides which tests make sense for a type. Floats have no equality test, and bools and triggers
// can only be asked whether they are set. A mode outside the enum fits nothing.
bool ModeFits(AnimatorConditionMode m, AnimatorParameterType t) {
    using M = AnimatorConditionMode;
    using T = AnimatorParameterType;
    switch (m) {
        case M::If:
        case M::IfNot: return t == T::Bool || t == T::Trigger;
        case M::Greater:
        case M::Less: return t == T::Float || t == T::Int;
        case M::Equals:
        case M::NotEqual: return t == T::Int;
    }
    return false;
}

}  // namespace

// Returns the first match, and OnLoaded relies on this to find duplicates.
int AnimatorController::FindState(std::string_view n) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == n) return static_cast<int>(i);
    return -1;
}

int AnimatorController::FindParameter(std::string_view n) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == n) return static_cast<int>(i);
    return -1;
}

bool AnimatorController::OnLoaded(std::string& error) {
    // Cleared first, so a repeated check that fails does not leave the controller marked ready
    // from an earlier success.
    ready_ = false;
    for (size_t i = 0; i < parameters.size(); ++i) {
        std::string where = "parameters[" + std::to_string(i) + "].name";
        if (parameters[i].name.empty()) {
            error = where + ": a parameter needs a name";
            return false;
        }
        // A lookup that lands on another index means an earlier entry has the name. With names A,
        // B, A, the check at index 2 finds 0 and fails.
        if (FindParameter(parameters[i].name) != static_cast<int>(i)) {
            error = where + ": \"" + parameters[i].name + "\" is given twice";
            return false;
        }
    }
    if (states.empty()) {
        error = "states: a controller needs at least one state";
        return false;
    }
    for (size_t i = 0; i < states.size(); ++i) {
        std::string where = "states[" + std::to_string(i) + "]";
        if (states[i].name.empty()) {
            error = where + ".name: a state needs a name";
            return false;
        }
        if (FindState(states[i].name) != static_cast<int>(i)) {
            error = where + ".name: \"" + states[i].name + "\" is given twice";
            return false;
        }
        if (!std::isfinite(states[i].speed) || states[i].speed < 0) {
            error = where + ".speed: must be 0 or more";
            return false;
        }
    }
    // An empty name picks the first state, which exists because an empty list was refused above.
    entry_ = entryState.empty() ? 0 : FindState(entryState);
    if (entry_ < 0) {
        error = "entryState: no state named \"" + entryState + "\"";
        return false;
    }

    // Rebuilt from nothing, with one entry per state and one per parameter, so running the check
    // again does not pile up links or tests.
    from_.assign(states.size(), {});
    testsOf_.assign(parameters.size(), {});
    std::vector<Link> fromAny;
    std::vector<std::pair<int, Link>> fromOne;
    for (size_t i = 0; i < transitions.size(); ++i) {
        const AnimatorTransition& t = transitions[i];
        std::string where = "transitions[" + std::to_string(i) + "]";
        // True when both are given or neither is: `anyState` with a `from` compares true with
        // true, and a transition with neither compares false with false.
        if (t.anyState == !t.from.empty()) {
            error = where + ": give either `from` (a state) or `anyState: true`";
            return false;
        }
        int from = t.anyState ? -1 : FindState(t.from);
        if (!t.anyState && from < 0) {
            error = where + ".from: no state named \"" + t.from + "\"";
            return false;
        }
        Link link{static_cast<int>(i), FindState(t.to), t.anyState, t.toSelf, t.hasExitTime, t.exitTime, {}};
        if (link.to < 0) {
            error = where + ".to: no state named \"" + t.to + "\"";
            return false;
        }
        if (t.conditions.empty() && !t.hasExitTime) {
            // It would fire on every frame.
            error = where + ": a transition needs a condition or an exit time";
            return false;
        }
        if (t.hasExitTime && (!std::isfinite(t.exitTime) || t.exitTime < 0)) {
            error = where + ".exitTime: must be 0 or more (a fraction of the state's length)";
            return false;
        }
        for (size_t c = 0; c < t.conditions.size(); ++c) {
            const AnimatorCondition& cond = t.conditions[c];
            std::string cw = where + ".conditions[" + std::to_string(c) + "]";
            int p = FindParameter(cond.parameter);
            if (p < 0) {
                error = cw + ".parameter: no parameter named \"" + cond.parameter + "\"";
                return false;
            }
            AnimatorParameterType type = parameters[static_cast<size_t>(p)].type;
            if (!ModeFits(cond.mode, type)) {
                error = cw + ".mode: " + ModeName(cond.mode) + " cannot test the " + TypeName(type) +
                        " \"" + cond.parameter + "\"";
                return false;
            }
            // The type is stored with the test so that it can be evaluated from a value alone. The
            // threshold is also kept rounded for equality tests, so 2.6 is compared as 3.
            link.tests.push_back({p, type, cond.mode, cond.threshold, static_cast<int>(std::lround(cond.threshold))});
            // Kept once per distinct test: a write compares its answers before and after.
            std::vector<Test>& of = testsOf_[static_cast<size_t>(p)];
            const Test& added = link.tests.back();
            // Two links that both test one parameter for greater than 0.5 leave a single entry
            // here, while each link keeps its own copy.
            if (std::none_of(of.begin(), of.end(), [&](const Test& kept) {
                    return kept.mode == added.mode && kept.threshold == added.threshold && kept.whole == added.whole;
                }))
                of.push_back(added);
        }
        // Kept apart until the end, so that any-state links come first even when the data lists
        // them later.
        if (t.anyState)
            fromAny.push_back(std::move(link));
        else
            fromOne.emplace_back(from, std::move(link));
    }
    // The order is the priority, because the animator takes the first link that holds. If
    // transition 0 leaves state A and transition 1 leaves any state, A's list is 1, then 0. Within
    // each group the order of the data is kept.
    for (auto& links : from_) links = fromAny;
    for (auto& [from, link] : fromOne) from_[static_cast<size_t>(from)].push_back(link);
    ready_ = true;
    return true;
}

}  // namespace engine
