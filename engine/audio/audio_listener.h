#pragma once
// The ears of the scene, on the active camera's object: spatial sounds are placed relative to
// it. When several are enabled, the one enabled last listens. The master volume lives here.

#include "engine/core/component.h"

namespace engine {

class AudioListener : public Component {
    COMPONENT(AudioListener)
public:
    void OnEnable() override;
    void OnDisable() override;

    // The master volume of the current world. The value written is kept as it is (the game
    // may write 1.5 or -0.2) and sounds clamped to 0..1.
    static void SetVolume(float volume);
    static float volume();

    // The player's own volumes, kept for the program across scenes and worlds: what a source
    // plays at is its volume × its channel's volume, and what reaches the speakers is that ×
    // the master volume above (the game's fades) × the player's master volume. All 1 unless a
    // settings page changes them; clamped to 0..1.
    static void SetUserVolume(float volume);
    static float userVolume();
    static void SetChannelVolume(int channel, float volume);  // AudioSource::Channel
    static float channelVolume(int channel);
};

}  // namespace engine
