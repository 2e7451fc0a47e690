/*
 * Validates a loaded clip and computes the pose that a list of keys gives at a time. OnLoaded
 * refuses bad lengths, events and tracks, then sorts events and keys by time. Sampling depends on
 * that order, because it finds the key at or before the time by binary search and blends towards
 * the next one. The search position is kept by the caller as a hint, so sampling itself holds no
 * state.
 */
#include "engine/anim/animation_clip.h"

#include "engine/core/component.h"

#include <algorithm>
#include <cmath>
#include <sstream>

REFLECT_RECORD(engine::PositionKey, FIELDS(time, value))
REFLECT_RECORD(engine::RotationKey, FIELDS(time, value))
REFLECT_RECORD(engine::AnimationTrack, FIELDS(path, position, rotation))
REFLECT_RECORD(engine::AnimationEvent,
               FIELDS(time, method, intParameter, floatParameter, stringParameter))
REFLECT_RECORD(engine::AnimationClip, FIELDS(length, loop, events, tracks))
REGISTER_ASSET(engine::AnimationClip, "anims")

namespace engine {

CallArg AnimationEvent::argument() const {
    if (!stringParameter.empty()) return stringParameter;
    if (floatParameter != 0) return floatParameter;
    return intParameter;
}

namespace {

std::string Num(float v) {
    std::ostringstream s;
    s << v;
    return s.str();
}

template <class Key>
bool CheckKeys(std::vector<Key>& keys, const std::string& where, std::string& error) {
    // Runs before the sort, so the index in the message is the key's place in the data. NaN has to
    // be refused first because it would break the ordering stable_sort needs. A key later than the
    // clip's length is accepted.
    for (size_t i = 0; i < keys.size(); ++i) {
        if (!std::isfinite(keys[i].time) || keys[i].time < 0) {
            error = where + "[" + std::to_string(i) + "].time: " + Num(keys[i].time) +
                    " is not a time (seconds from 0)";
            return false;
        }
    }
    std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) { return a.time < b.time; });
    return true;
}

// Index of the last key at or before `time`; keys are ordered and not empty.
template <class Key>
size_t KeyBefore(const std::vector<Key>& keys, float time) {
    // Finds the first key later than `time` and steps back one. With keys at 0, 1, 1 and 2, time 1
    // gives index 2, the later of the equal pair.
    auto it = std::upper_bound(keys.begin(), keys.end(), time,
                               [](float t, const Key& k) { return t < k.time; });
    return it == keys.begin() ? 0 : static_cast<size_t>(it - keys.begin()) - 1;
}

// KeyBefore, trying `hint` and the key after it before searching.
template <class Key>
size_t KeyBefore(const std::vector<Key>& keys, float time, size_t hint) {
    size_t n = keys.size();
    // With keys at 0, 1 and 2 and hint 0, time 1.3 fails on key 0 and is found at key 1. After a
    // wrap to 0.1, hint 2 is past the time, so the full search runs.
    for (size_t i = hint; i < n && i <= hint + 1; ++i) {
        if (!(keys[i].time <= time)) break;
        if (i + 1 == n || time < keys[i + 1].time) return i;
    }
    return KeyBefore(keys, time);
}

template <class Key>
float Fraction(const Key& a, const Key& b, float time) {
    float span = b.time - a.time;
    return span > 0 ? Clamp01((time - a.time) / span) : 1.0f;
}

}  // namespace

bool AnimationClip::OnLoaded(std::string& error) {
    // Playback divides by the length and wraps time with it, so zero must not get through.
    if (!std::isfinite(length) || length <= 0) {
        error = "length: " + Num(length) + " must be more than 0 seconds";
        return false;
    }
    for (size_t i = 0; i < events.size(); ++i) {
        const auto& e = events[i];
        std::string where = "events[" + std::to_string(i) + "]";
        if (e.method.empty()) {
            error = where + ".method: an event names the method it calls";
            return false;
        }
        if (!std::isfinite(e.time) || e.time < 0 || e.time > length) {
            error = where + ".time: " + Num(e.time) + " lies outside the clip (0 to " + Num(length) + ")";
            return false;
        }
    }
    // FireEvents calls events in this order within a cycle; events at equal times keep their order
    // in the data.
    std::stable_sort(events.begin(), events.end(),
                     [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
    for (size_t i = 0; i < tracks.size(); ++i) {
        std::string where = "tracks[" + std::to_string(i) + "]";
        if (tracks[i].position.empty() && tracks[i].rotation.empty()) {
            error = where + ": a track keys position, rotation or both";
            return false;
        }
        if (!CheckKeys(tracks[i].position, where + ".position", error)) return false;
        if (!CheckKeys(tracks[i].rotation, where + ".rotation", error)) return false;
    }
    return true;
}

Vec3 AnimationClip::Sample(const std::vector<PositionKey>& keys, float time) {
    size_t hint = 0;
    return Sample(keys, time, hint);
}

Quat AnimationClip::Sample(const std::vector<RotationKey>& keys, float time) {
    size_t hint = 0;
    return Sample(keys, time, hint);
}

Vec3 AnimationClip::Sample(const std::vector<PositionKey>& keys, float time, size_t& hint) {
    if (keys.empty()) return Vec3(0);
    size_t i = hint = KeyBefore(keys, time, hint);
    // Covers the held ends and an exact hit on a key. With keys at 1 and 3, time 1.5 passes on to
    // a blend of one quarter.
    if (i + 1 >= keys.size() || time <= keys[i].time) return keys[i].value;
    return Lerp(keys[i].value, keys[i + 1].value, Fraction(keys[i], keys[i + 1], time));
}

Quat AnimationClip::Sample(const std::vector<RotationKey>& keys, float time, size_t& hint) {
    if (keys.empty()) return Identity();
    size_t i = hint = KeyBefore(keys, time, hint);
    if (i + 1 >= keys.size() || time <= keys[i].time) return keys[i].value;
    return Slerp(keys[i].value, keys[i + 1].value, Fraction(keys[i], keys[i + 1], time));
}

}  // namespace engine
