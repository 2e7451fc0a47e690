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
};

}  // namespace engine
