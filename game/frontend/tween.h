#pragma once
// The one rule every timed movement and fade follows: the start value is taken at the first
// step, the value moves linearly with elapsed game time / duration, clamped, once a frame,
// and lands exactly on the goal.

#include "engine/core/component.h"

#include <functional>

inline engine::Routine Tween(float& value, float goal, float duration) {
    float start = value;
    float elapsed = 0;
    while (elapsed < duration) {
        value = engine::Lerp(start, goal, elapsed / duration);
        co_await engine::NextFrame();
        elapsed += engine::Time::deltaTime();
    }
    value = goal;
}

// The same rule for a value behind a getter and a setter (the master volume).
inline engine::Routine Tween(std::function<float()> get, std::function<void(float)> set, float goal, float duration) {
    float start = get();
    float elapsed = 0;
    while (elapsed < duration) {
        set(engine::Lerp(start, goal, elapsed / duration));
        co_await engine::NextFrame();
        elapsed += engine::Time::deltaTime();
    }
    set(goal);
}
