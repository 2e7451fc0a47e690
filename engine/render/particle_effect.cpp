#include "engine/render/particle_effect.h"
#include "engine/core/component.h"

#include "engine/core/world.h"
#include "engine/render/procedural_textures.h"

#include <map>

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

namespace {

std::shared_ptr<ParticleEffect> Make(std::string name, auto&& fill) {
    auto e = std::make_shared<ParticleEffect>();
    e->name = std::move(name);
    fill(*e);
    return e;
}

const std::map<std::string, std::shared_ptr<const ParticleEffect>, std::less<>>& Builtins() {
    static const std::map<std::string, std::shared_ptr<const ParticleEffect>, std::less<>> all = [] {
        std::map<std::string, std::shared_ptr<const ParticleEffect>, std::less<>> m;
        auto add = [&](std::shared_ptr<ParticleEffect> e) { m[e->name] = std::move(e); };
        add(Make("explosion", [](ParticleEffect& e) {
            e.duration = 0.2f, e.burst = 24, e.maxParticles = 60;
            e.lifetime = {0.6f, 1.2f}, e.speed = {3, 9}, e.startSize = {1.5f, 3}, e.endSize = 2.2f;
            e.rotationSpeed = {-90, 90}, e.startColor = {1, 0.9f, 0.7f, 1}, e.endColor = {0.3f, 0.28f, 0.26f, 0};
            e.gravity = -0.1f, e.drag = 2.5f, e.shape = EmitShape::Hemisphere, e.coneAngle = 80;
            e.radius = 0.5f, e.atlas = "explosion", e.animateFrames = true;
        }));
        add(Make("muzzle flash", [](ParticleEffect& e) {
            e.duration = 0.05f, e.burst = 2, e.maxParticles = 4;
            e.lifetime = {0.05f, 0.08f}, e.speed = {0, 0.5f}, e.startSize = {0.25f, 0.4f}, e.endSize = 0.6f;
            e.startColor = {1, 0.85f, 0.5f, 1}, e.endColor = {1, 0.6f, 0.2f, 0};
            e.shape = EmitShape::Cone, e.coneAngle = 5, e.radius = 0.01f, e.atlas = "flash", e.additive = true;
        }));
        add(Make("smoke", [](ParticleEffect& e) {
            e.duration = 5, e.looping = true, e.rate = 6, e.maxParticles = 60;
            e.lifetime = {4, 7}, e.speed = {0.4f, 1.2f}, e.startSize = {1.5f, 2.5f}, e.endSize = 3.5f;
            e.rotationSpeed = {-20, 20}, e.startColor = {0.45f, 0.45f, 0.46f, 0.7f}, e.endColor = {0.6f, 0.6f, 0.62f, 0};
            e.gravity = -0.03f, e.drag = 0.2f, e.shape = EmitShape::Hemisphere, e.coneAngle = 20;
            e.radius = 0.8f, e.atlas = "smoke";
        }));
        add(Make("blood", [](ParticleEffect& e) {
            e.duration = 0.1f, e.burst = 10, e.maxParticles = 20;
            e.lifetime = {0.3f, 0.6f}, e.speed = {1, 3}, e.startSize = {0.06f, 0.14f}, e.endSize = 0.6f;
            e.startColor = {0.45f, 0.03f, 0.03f, 1}, e.endColor = {0.3f, 0.02f, 0.02f, 0};
            e.gravity = 1, e.shape = EmitShape::Cone, e.coneAngle = 35, e.radius = 0.05f, e.atlas = "droplet";
        }));
        add(Make("sand", [](ParticleEffect& e) {
            e.duration = 0.1f, e.burst = 8, e.maxParticles = 16;
            e.lifetime = {0.4f, 0.9f}, e.speed = {1, 3}, e.startSize = {0.15f, 0.35f}, e.endSize = 2.5f;
            e.rotationSpeed = {-60, 60}, e.startColor = {0.76f, 0.68f, 0.5f, 0.9f}, e.endColor = {0.8f, 0.74f, 0.6f, 0};
            e.gravity = 0.8f, e.drag = 1.5f, e.shape = EmitShape::Cone, e.coneAngle = 30, e.atlas = "dust";
        }));
        add(Make("water", [](ParticleEffect& e) {
            e.duration = 0.1f, e.burst = 12, e.maxParticles = 24;
            e.lifetime = {0.4f, 0.8f}, e.speed = {2, 4.5f}, e.startSize = {0.08f, 0.2f}, e.endSize = 1.5f;
            e.startColor = {0.85f, 0.92f, 0.95f, 0.9f}, e.endColor = {0.8f, 0.9f, 0.95f, 0};
            e.gravity = 1, e.shape = EmitShape::Cone, e.coneAngle = 20, e.radius = 0.05f, e.atlas = "droplet";
        }));
        add(Make("metal", [](ParticleEffect& e) {
            e.duration = 0.05f, e.burst = 8, e.maxParticles = 16;
            e.lifetime = {0.1f, 0.3f}, e.speed = {3, 7}, e.startSize = {0.05f, 0.12f}, e.endSize = 0.3f;
            e.startColor = {1, 0.85f, 0.5f, 1}, e.endColor = {1, 0.5f, 0.1f, 0};
            e.gravity = 1, e.shape = EmitShape::Cone, e.coneAngle = 50, e.radius = 0.02f, e.atlas = "spark",
            e.additive = true;
        }));
        return m;
    }();
    return all;
}

}  // namespace

std::shared_ptr<const ParticleEffect> ParticleEffect::Builtin(std::string_view name) {
    auto& all = Builtins();
    auto it = all.find(name);
    return it == all.end() ? nullptr : it->second;
}

std::shared_ptr<const ParticleEffect> ParticleEffect::Find(World& world, std::string_view name) {
    std::string error;
    if (auto data = std::dynamic_pointer_cast<const ParticleEffect>(world.assets.Find(kKind, name, &error)))
        return data;
    auto builtin = Builtin(name);
    // Remember it under its name, so the loader is not asked again for every new emitter.
    if (builtin) world.assets.Add(builtin);
    return builtin;
}

}  // namespace engine

REFLECT_RECORD(engine::ParticleEffect,
               FIELDS(duration, looping, maxParticles, burst, rate, lifetime, speed, startSize, endSize,
                      rotationSpeed, startColor, endColor, gravity, drag, shape, radius, coneAngle, atlas,
                      animateFrames, additive))
REGISTER_ASSET(engine::ParticleEffect, "effects")
