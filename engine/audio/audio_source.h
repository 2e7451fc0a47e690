#pragma once
// Plays clips from its object: its own clip (Play, Stop, looping, a playback position) and any
// number of one-shots over it. Volume, pitch and position are read every frame; a volume
// outside 0..1 keeps the value written and sounds clamped. A disabled source, or one on an
// inactive object, is silent; enabling it again plays its clip when `playOnAwake` is set.

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"

#include <vector>

namespace engine {

class AudioSystem;

class AudioSource : public Component {
    COMPONENT(AudioSource)
public:
    AudioClipRef clip;
    float volume = 1;
    float pitch = 1;  // also the playback rate; 0 (or less) holds the sound where it is
    bool loop = false;
    bool playOnAwake = true;
    float spatialBlend = 0;  // 0: everywhere alike; 1: placed at the object, fading with distance
    float minDistance = 1;
    float maxDistance = 500;
    // Which of the player's volumes (AudioListener::SetChannelVolume) scales this source.
    enum class Channel { Effects, Music, Voice };
    Channel channel = Channel::Effects;

    void OnEnable() override;
    void OnDisable() override;

    // From the start, replacing what the clip was playing; one-shots go on.
    void Play();
    // Stops the clip and every one-shot.
    void Stop();
    // Plays `sound` once at volume × `volumeScale`, over whatever is playing.
    void PlayOneShot(const AudioClipRef& sound, float volumeScale = 1);
    // True while the clip or any one-shot sounds.
    bool isPlaying() const;
    // Seconds into the clip (not the one-shots); 0 when it is not playing.
    float time() const;
    void SetTime(float seconds);

    // The back end's voices of the clip (0 when silent) and of the one-shots still sounding.
    VoiceId voice() const { return voice_; }
    std::vector<VoiceId> oneShotVoices() const;

private:
    friend class AudioSystem;
    struct OneShot {
        VoiceId voice;
        float scale;
    };
    AudioSystem* system() const;
    VoiceId voice_ = 0;
    std::vector<OneShot> oneShots_;
};

}  // namespace engine
