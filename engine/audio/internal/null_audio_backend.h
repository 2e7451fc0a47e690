#pragma once
// A back end with no device: voices advance by the frame's length × their pitch, so a run
// plays the same way every time. It keeps what it was last told, for tests to read.

#include "engine/audio/internal/audio_backend.h"

#include <map>

namespace engine {

class NullAudioBackend final : public AudioBackend {
public:
    const char* name() const override { return "null"; }
    VoiceId Start(std::shared_ptr<const AudioClip> clip, const VoiceSettings& settings, float offset) override;
    void Set(VoiceId voice, const VoiceSettings& settings) override;
    void Stop(VoiceId voice) override;
    bool IsPlaying(VoiceId voice) const override;
    float Position(VoiceId voice) const override;
    void SetPosition(VoiceId voice, float seconds) override;
    void SetMasterGain(float gain) override { masterGain_ = gain; }
    void EndFrame(float realDelta) override;

    float masterGain() const { return masterGain_; }
    // The settings a playing voice was last given; null when it is not playing.
    const VoiceSettings* settings(VoiceId voice) const;
    size_t playingVoices() const { return voices_.size(); }

private:
    struct Voice {
        std::shared_ptr<const AudioClip> clip;
        VoiceSettings settings;
        double position = 0;
    };
    std::map<VoiceId, Voice> voices_;
    VoiceId next_ = 1;
    float masterGain_ = 1;
};

}  // namespace engine
