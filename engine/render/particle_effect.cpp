/*
 * Checks an effect's fields and looks effects up by name. OnLoaded refuses bad data with a message
 * naming the field, and ParticleSystem later draws from the ranges without checking them again.
 */
#include "engine/render/particle_effect.h"
#include "engine/core/component.h"

#include "engine/core/world.h"
#include "engine/render/procedural_textures.h"


namespace engine {

bool ParticleEffect::OnLoaded(std::string& error) {
    auto range = [&](const char* field, Vec2 v, float lo) {
        if (v.x < lo || v.y < v.x) {
            error = std::string(field) + ": expected a range [min, max] with " + std::to_string(lo) +
                    " <= min <= max";
            return false;
        }
        return true;
    };
    // The chain ends at the first range that fails, so `error` names that field. A lifetime of (2,
    // 1) fails because its max is below its min; the large negative floor on rotationSpeed lets
    // particles turn either way.
    if (!range("lifetime", lifetime, 0.001f) || !range("speed", speed, 0) ||
        !range("startSize", startSize, 0) || !range("rotationSpeed", rotationSpeed, -100000))
        return false;
    if (duration <= 0) return error = "duration: expected more than 0 seconds", false;
    if (maxParticles < 1 || maxParticles > 10000)
        return error = "maxParticles: expected 1 to 10000", false;
    if (burst < 0 || rate < 0) return error = "burst and rate: expected 0 or more", false;
    if (!FindAtlas(atlas)) return error = "atlas: no atlas named \"" + atlas + "\"", false;
    return true;
}

std::shared_ptr<const ParticleEffect> ParticleEffect::Find(World& world, std::string_view name) {
    std::string error;
    // The lookup's message is dropped, so a caller learns of failure only through null. The cast
    // also gives null for an asset of another type.
    return std::dynamic_pointer_cast<const ParticleEffect>(world.assets.Find(kKind, name, &error));
}

}  // namespace engine

REFLECT_RECORD(engine::ParticleEffect,
               FIELDS(duration, looping, maxParticles, burst, rate, lifetime, speed, startSize, endSize,
                      rotationSpeed, startColor, endColor, gravity, drag, shape, radius, coneAngle, atlas,
                      animateFrames, additive))
REGISTER_ASSET(engine::ParticleEffect, "effects")
