#pragma once
// A particle effect described as data: how particles are emitted, how they move, age and
// look. Effects are assets of kind "effect" (assets/effects/<Name>.yaml): the engine knows none
// of its own, the game's content names them all.

#include "engine/core/asset.h"
#include "engine/core/reflection.h"

#include <memory>
#include <string>
#include <string_view>

namespace engine {

class World;

enum class EmitShape { Sphere, Hemisphere, Cone };

class ParticleEffect : public Asset {
    RECORD(ParticleEffect)
public:
    static constexpr const char* kKind = "effect";
    const char* kind() const override { return kKind; }
    bool OnLoaded(std::string& error) override;

    float duration = 1;     // seconds of emission per cycle
    bool looping = false;   // starts a new cycle when one ends
    int maxParticles = 100;
    int burst = 0;          // particles emitted at the start of each cycle
    float rate = 0;         // particles per second during the cycle
    Vec2 lifetime{1, 1};    // seconds, a range
    Vec2 speed{1, 1};       // metres per second, a range
    Vec2 startSize{0.5f, 0.5f};
    float endSize = 1;      // size at death as a multiple of the start size
    Vec2 rotationSpeed{0, 0};  // degrees per second, a range
    Color startColor{1, 1, 1, 1};
    Color endColor{1, 1, 1, 0};
    float gravity = 0;      // multiples of 9.81 m/s² downward (negative rises)
    float drag = 0;         // share of velocity lost per second
    EmitShape shape = EmitShape::Sphere;
    float radius = 0.1f;    // emission volume
    float coneAngle = 25;   // degrees off the object's forward (Cone) or up (Hemisphere)
    std::string atlas = "smoke";
    bool animateFrames = false;  // frames follow age; otherwise each particle keeps a random one
    bool additive = false;

    // The world's effect of that name (its data file); null when there is none.
    static std::shared_ptr<const ParticleEffect> Find(World& world, std::string_view name);
};

}  // namespace engine

REFLECT_ENUM(engine::EmitShape, Sphere, Hemisphere, Cone)
