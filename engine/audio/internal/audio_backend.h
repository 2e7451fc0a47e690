#pragma once
// Where voices sound: OpenAL Soft on a device, or the null back end (headless runs, tests, and
// whenever no device opens). The audio system hands values already brought into range.

#include "engine/audio/audio_clip.h"
#include "engine/math/math.h"

#include <cstdint>
#include <memory>

namespace engine {

struct VoiceSettings {
    float gain = 1;   // 0 to 1
    float pitch = 1;  // 0 or more; 0 holds the voice where it is
    bool loop = false;
    // Relative to the listener, in metres: x right, y up, z ahead. Zero for a 2D sound.
    Vec3 position{0};
    float minDistance = 1;    // full loudness up to here
    float maxDistance = 500;  // no quieter beyond here
};

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual const char* name() const = 0;
    // Starts `clip` `offset` seconds in. 0 when no voice could be had (the sound is dropped).
    virtual VoiceId Start(std::shared_ptr<const AudioClip> clip, const VoiceSettings& settings, float offset) = 0;
    virtual void Set(VoiceId voice, const VoiceSettings& settings) = 0;
    virtual void Stop(VoiceId voice) = 0;
    // False once a voice has ended or was stopped (and for 0).
    virtual bool IsPlaying(VoiceId voice) const = 0;
    // Seconds into its clip; 0 for a voice that is not playing.
    virtual float Position(VoiceId voice) const = 0;
    virtual void SetPosition(VoiceId voice, float seconds) = 0;
    // The listener's gain: the master volume, 0 to 1.
    virtual void SetMasterGain(float gain) = 0;
    // After each frame, with the frame's real length.
    virtual void EndFrame(float realDelta) = 0;
};

}  // namespace engine
