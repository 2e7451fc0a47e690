/*
 * Runs a particle emitter in steps: Play, Stop and Emit only set state, and Simulate acts on it.
 * Each step resolves the effect, ages and moves the live particles, then spawns the queued, burst
 * and steady ones through Spawn. Spawn reads `resolved_` unchecked, so it must run only after
 * resolvedEffect has returned an effect.
 */
#include "engine/render/particle_system.h"

#include "engine/core/log.h"
#include "engine/render/particle_effect.h"
#include "engine/render/procedural_textures.h"
#include "engine/render/quality_settings.h"

namespace engine {

void ParticleSystem::Awake() {
    if (playOnAwake) Play();
}

const ParticleEffect* ParticleSystem::resolvedEffect() const {
    // The name it was resolved from is kept beside the effect, so changing the public `effect`
    // field takes hold at the next call.
    if (!resolved_ || resolvedName_ != effect) {
        resolvedName_ = effect;
        resolved_ = ParticleEffect::Find(world(), effect);
        if (!resolved_)
            log::Warning("ParticleSystem on " + gameObject().path() + ": no effect named \"" + effect + "\"");
    }
    return resolved_.get();
}

// Starts a fresh cycle with its burst due at the next Simulate; particles already alive stay.
void ParticleSystem::Play() {
    playing_ = true;
    burstPending_ = true;
    cycleTime_ = 0;
    emitCarry_ = 0;
}

void ParticleSystem::Stop() { playing_ = false; }

void ParticleSystem::Clear() {
    particles_.clear();
    pendingEmits_ = 0;
}

// Only queues: the particles appear in the next Simulate, even if the system is stopped. A
// negative count adds nothing.
void ParticleSystem::Emit(int count) { pendingEmits_ += std::max(0, count); }

Bounds ParticleSystem::bounds() const {
    Bounds b;
    b.center = transform().position();
    if (particles_.empty()) {
        b.extents = Vec3(0.5f);
        return b;
    }
    Vec3 mn = particles_[0].position, mx = mn;
    float biggest = 0;
    for (auto& p : particles_) {
        mn = glm::min(mn, p.position);
        mx = glm::max(mx, p.position);
        biggest = std::max(biggest, p.size);
    }
    b = Bounds::FromMinMax(mn, mx);
    b.Expand(biggest * 2);  // sizes grow with age up to endSize; a generous margin
    return b;
}

void ParticleSystem::Spawn(Rng& random) {
    const ParticleEffect& e = *resolved_;
    // At the cap the particle is dropped, not postponed: the callers count it as emitted.
    if (particleCount() >= e.maxParticles) return;
    Particle p;
    Vec3 dir = transform().up();
    switch (e.shape) {
        case EmitShape::Sphere: dir = Normalized(random.insideUnitSphere()); break;
        case EmitShape::Hemisphere:
        case EmitShape::Cone: {
            // A direction within coneAngle of the axis: forward for a cone, up for a hemisphere.
            float angle = random.Range(0.0f, e.coneAngle);
            float around = random.Range(0.0f, 360.0f);
            Quat tilt = AngleAxis(around, vec::forward) * AngleAxis(angle, vec::right);
            Vec3 local = tilt * vec::forward;
            // Swapping y and z carries the spread from the z axis to the y axis and keeps its
            // angle.
            if (e.shape == EmitShape::Hemisphere) local = Vec3(local.x, local.z, local.y);
            dir = transform().rotation() * local;
            break;
        }
    }
    if (glm::dot(dir, dir) < kEpsilon) dir = transform().up();
    Vec3 s = transform().lossyScale();
    // One factor serves spread, speed and size: the largest axis regardless of sign, so a scale of
    // (-2, 1, 1) gives 2.
    float scale = std::max({std::abs(s.x), std::abs(s.y), std::abs(s.z)});
    p.position = transform().position() + random.insideUnitSphere() * e.radius * scale;
    p.velocity = dir * random.Range(e.speed.x, e.speed.y) * scale;
    p.lifetime = random.Range(e.lifetime.x, e.lifetime.y);
    p.size = random.Range(e.startSize.x, e.startSize.y) * scale;
    p.rotation = random.Range(0.0f, 360.0f);
    p.rotationSpeed = random.Range(e.rotationSpeed.x, e.rotationSpeed.y);
    const SpriteAtlas* atlas = FindAtlas(e.atlas);
    p.frame = atlas ? random.Range(0, atlas->frameCount()) : 0;
    particles_.push_back(p);
}

void ParticleSystem::EmitScaled(float count, Rng& random) {
    // Whole particles are spawned and the fraction waits: at 30 per second and steps of 1/60 s
    // each step adds 0.5, so every second step spawns one.
    emitCarry_ += count;
    while (emitCarry_ >= 1) {
        emitCarry_ -= 1;
        Spawn(random);
    }
}

void ParticleSystem::Simulate(float dt, Rng& random) {
    const ParticleEffect* e = resolvedEffect();
    if (!e) {
        particles_.clear();
        playing_ = false;
        return;
    }
    float fall = e->gravity * 9.81f * dt;
    // Held at zero so that strong drag stops a particle rather than reversing it: drag 2 over 0.6
    // s would give -0.2.
    float keep = std::max(0.0f, 1.0f - e->drag * dt);
    // The dead go before anything spawns, which frees their room under maxParticles; new particles
    // first move in the next step.
    std::erase_if(particles_, [&](Particle& p) {
        p.age += dt;
        if (p.age >= p.lifetime) return true;
        p.velocity.y -= fall;
        p.velocity *= keep;
        p.position += p.velocity * dt;
        p.rotation += p.rotationSpeed * dt;
        return false;
    });
    for (; pendingEmits_ > 0; --pendingEmits_) Spawn(random);
    if (!playing_) return;
    float density = QualitySettings::current().particleDensity * std::max(0.0f, emissionScale);
    if (burstPending_) {
        burstPending_ = false;
        if (e->burst > 0 && density > 0) {
            // A burst always shows something, however low the quality.
            float n = std::max(1.0f, std::round(static_cast<float>(e->burst) * density));
            emitCarry_ = 0;
            EmitScaled(n, random);
        }
    }
    EmitScaled(e->rate * density * dt, random);
    cycleTime_ += dt;
    if (cycleTime_ >= e->duration) {
        if (e->looping) {
            // The overshoot is kept so that cycles don't drift: 1.02 s into a 1 s cycle starts the
            // next at 0.02. Its burst comes with the next step.
            cycleTime_ -= e->duration;
            burstPending_ = true;
        } else {
            playing_ = false;
        }
    }
}

}  // namespace engine

REFLECT_DERIVED(engine::ParticleSystem, engine::Renderer, FIELDS(effect, playOnAwake, emissionScale, tint),
                METHODS(Play, Stop, Clear))
