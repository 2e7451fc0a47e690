#pragma once
// The one rule every timed movement and fade follows: the start value is taken at the first
// step, the value moves linearly with elapsed game time / duration, clamped, once a frame,
// and lands exactly on the goal.

#include "engine/core/component.h"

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
