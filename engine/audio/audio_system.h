#pragma once
// The world's sound: the back end in use, the master volume, the sources and listeners.
// Each frame, after everything else, it hands every voice its volume, pitch and place and
// advances the back end. A world starts on the null back end; the audio module installs
// OpenAL when the program runs with a window and a sound device opens.

#include "engine/core/component.h"

#include <memory>
#include <vector>

namespace engine {

class AudioBackend;
class AudioListener;
class AudioSource;
struct VoiceSettings;

class AudioSystem : public Subsystem {
public:
    explicit AudioSystem(World& world);
    ~AudioSystem() override;

    void EndFrame(World& world) override;

    // Replaces the back end; whatever was playing stops.
    void UseBackend(std::unique_ptr<AudioBackend> backend);
    AudioBackend& backend() { return *backend_; }

    float masterVolume() const { return masterVolume_; }
    void SetMasterVolume(float volume);

    AudioListener* listener() const;
    // What a voice of `source` is told now, at `scale` of the source's volume.
    VoiceSettings SettingsFor(const AudioSource& source, float scale) const;

    void Add(AudioSource& source);
    void Remove(AudioSource& source);
    void Add(AudioListener& listener);
    void Remove(AudioListener& listener);

private:
    std::unique_ptr<AudioBackend> backend_;
    float masterVolume_ = 1;
    std::vector<Ref<AudioSource>> sources_;
    std::vector<Ref<AudioListener>> listeners_;  // in the order they were enabled
};

}  // namespace engine
