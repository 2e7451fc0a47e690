#pragma once
// A clip of keyed motion for the transforms below an animator, with events that call methods
// by name at set moments of playback. Read from assets/anims/<Name>.yaml (`anim:Name`).

#include "engine/core/asset.h"
#include "engine/core/reflection.h"

#include <string>
#include <vector>

namespace engine {

struct PositionKey {
    RECORD(PositionKey)
    float time = 0;
    Vec3 value{0};
};

// Written in data as Euler angles; consecutive keys turn the short way round.
struct RotationKey {
    RECORD(RotationKey)
    float time = 0;
    Quat value{1, 0, 0, 0};
};

// The keys of one transform, found by its path below the animator's object ("Arm/Hand";
// empty for the animator's own object). A track may key position, rotation or both.
struct AnimationTrack {
    RECORD(AnimationTrack)
    std::string path;
    std::vector<PositionKey> position;
    std::vector<RotationKey> rotation;
};

// Calls `method` on every component of the animator's object when playback passes `time`.
// The argument is the string when one is given, else the float when it is not 0, else the int.
struct AnimationEvent {
    RECORD(AnimationEvent)
    float time = 0;
    std::string method;
    int intParameter = 0;
    float floatParameter = 0;
    std::string stringParameter;

    CallArg argument() const;
};

class AnimationClip : public Asset {
    RECORD(AnimationClip)
public:
    static constexpr const char* kKind = "anim";
    const char* kind() const override { return kKind; }

    float length = 1;  // seconds
    bool loop = false;
    std::vector<AnimationEvent> events;
    std::vector<AnimationTrack> tracks;

    // Checks the clip and orders its events and keys by time. A clip built in code must pass
    // through here before it is played.
    bool OnLoaded(std::string& error) override;

    // The pose of a track at `time` seconds into the clip: held before the first key and after
    // the last, linear (position) and spherical (rotation) in between.
    static Vec3 Sample(const std::vector<PositionKey>& keys, float time);
    static Quat Sample(const std::vector<RotationKey>& keys, float time);
    // The same, with the key search starting from `hint`, the key the last call found, which
    // is left at the key found now. Playback moves forward a key at a time, so the search
    // mostly ends where it starts; any hint gives the same pose.
    static Vec3 Sample(const std::vector<PositionKey>& keys, float time, size_t& hint);
    static Quat Sample(const std::vector<RotationKey>& keys, float time, size_t& hint);
};
using AnimationClipRef = AssetRef<AnimationClip>;

}  // namespace engine
