#pragma once
// Emits and simulates the particles of an effect named by `effect`. Particles move in world
// space, so a moving emitter leaves a trail. Simulation runs in game time (it stands still
// while the game is paused) whether or not anything is drawn.

#include "engine/render/renderer.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {

class ParticleEffect;
class Rng;

class ParticleSystem : public Renderer {
    COMPONENT(ParticleSystem)
public:
    std::string effect = "smoke";
    bool playOnAwake = true;
    float emissionScale = 1;  // multiplies the effect's burst and rate
    Color tint{1, 1, 1, 1};   // multiplies the effect's colours

    struct Particle {
        Vec3 position{0};
        Vec3 velocity{0};
        float age = 0;
        float lifetime = 1;
        float size = 1;
        float rotation = 0;  // degrees
        float rotationSpeed = 0;
        int frame = 0;
    };

    void Awake() override;
    Bounds bounds() const override;

    void Play();
    // Stops emitting; live particles finish their lives.
    void Stop();
    void Clear();
    // Emits `count` particles now (not scaled by quality or emissionScale).
    void Emit(int count);
    bool isPlaying() const { return playing_; }
    // Playing, or particles still alive.
    bool isAlive() const { return playing_ || !particles_.empty(); }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    const std::vector<Particle>& particles() const { return particles_; }
    const ParticleEffect* resolvedEffect() const;

    // One step of `dt` seconds; `random` draws the particles' spread. Called by the renderer's
    // animation step.
    void Simulate(float dt, Rng& random);

private:
    void EmitScaled(float count, Rng& random);
    void Spawn(Rng& random);

    mutable std::shared_ptr<const ParticleEffect> resolved_;
    mutable std::string resolvedName_;
    std::vector<Particle> particles_;
    bool playing_ = false;
    bool burstPending_ = false;
    float cycleTime_ = 0;
    float emitCarry_ = 0;
    int pendingEmits_ = 0;
};

}  // namespace engine
