/*
 * Advances a world's clocks by one frame, produces its random numbers, and forwards the static
 * Time and Random calls to whichever world is current. Those static calls dereference
 * World::Current(), so a world must exist first. The float, vector and integer draws are built on
 * NextU32(), so they share one sequence and the order of calls decides the values.
 */
#include "engine/core/time.h"
#include "engine/core/component.h"

#include "engine/core/world.h"

#include <cmath>

namespace engine {

void Clock::Advance(float realDelta) {
    if (!(realDelta >= 0)) realDelta = 0;  // also catches NaN
    unscaledDeltaTime = realDelta;
    unscaledTime += realDelta;
    // A frame of 2 s at scale 1 moves game time by 1/3 s, while unscaledTime takes the full 2 s.
    float clamped = std::min(realDelta, kMaximumDeltaTime);
    float scale = timeScale > 0 ? timeScale : 0;
    deltaTime = clamped * scale;
    time += deltaTime;
    ++frameCount;
}

void Rng::Seed(uint64_t seed) {
    state_ = 0;
    // The generator needs an odd increment to run through its full period.
    inc_ = (seed << 1u) | 1u;
    NextU32();
    state_ += 0x853c49e6748fea9bULL ^ seed;
    NextU32();
}

uint32_t Rng::NextU32() {
    uint64_t old = state_;
    state_ = old * 6364136223846793005ULL + inc_;
    auto xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
    auto rot = static_cast<uint32_t>(old >> 59u);
    // The mask keeps the left shift at 0 when rot is 0; a shift by 32 would be undefined.
    return (xorshifted >> rot) | (xorshifted << ((-rot) & 31));
}

int Rng::Range(int a, int b) {
    if (b <= a) return a;
    // Widened before subtracting, so that a range from INT_MIN to INT_MAX does not overflow. With
    // a = 0 and b = 3, a draw of 0x80000000 gives (2^31 * 3) >> 32 = 1.
    auto span = static_cast<uint64_t>(static_cast<int64_t>(b) - a);
    // Lemire's multiply-shift; the bias for spans this small is negligible.
    uint64_t r = (static_cast<uint64_t>(NextU32()) * span) >> 32;
    return static_cast<int>(a + static_cast<int64_t>(r));
}

float Rng::value() {
    // 24 random bits over 2^24 - 1 steps reach both 0 and 1 exactly.
    return static_cast<float>(NextU32() >> 8) / 16777215.0f;
}

float Rng::Range(float a, float b) { return a + (b - a) * value(); }

Vec2 Rng::insideUnitCircle() {
    // Draws from the enclosing square until a point lands in the circle, so the count of random
    // numbers used varies.
    for (;;) {
        Vec2 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
        if (glm::dot(p, p) <= 1.0f) return p;
    }
}

Vec3 Rng::insideUnitSphere() {
    for (;;) {
        Vec3 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
        if (glm::dot(p, p) <= 1.0f) return p;
    }
}

float Time::deltaTime() {
    auto& c = World::Current().time;
    return c.inFixedStep ? c.fixedDeltaTime : c.deltaTime;
}
float Time::unscaledDeltaTime() { return World::Current().time.unscaledDeltaTime; }
float Time::fixedDeltaTime() { return World::Current().time.fixedDeltaTime; }
float Time::time() {
    auto& c = World::Current().time;
    return static_cast<float>(c.inFixedStep ? c.fixedTime : c.time);
}
float Time::unscaledTime() { return static_cast<float>(World::Current().time.unscaledTime); }
double Time::timeAsDouble() { return World::Current().time.time; }
float Time::timeScale() { return World::Current().time.timeScale; }
void Time::SetTimeScale(float s) { World::Current().time.timeScale = std::max(0.0f, s); }
int Time::frameCount() { return World::Current().time.frameCount; }
float Time::realtimeSinceStartup() { return static_cast<float>(World::Current().time.unscaledTime); }

int Random::Range(int a, int b) { return World::Current().random.Range(a, b); }
float Random::Range(float a, float b) { return World::Current().random.Range(a, b); }
float Random::value() { return World::Current().random.value(); }
Vec2 Random::insideUnitCircle() { return World::Current().random.insideUnitCircle(); }
Vec3 Random::insideUnitSphere() { return World::Current().random.insideUnitSphere(); }
void Random::InitState(uint64_t seed) { World::Current().random.Seed(seed); }

}  // namespace engine
