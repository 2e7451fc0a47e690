#pragma once
// Game time, unscaled time and the one seeded random generator, with static accessors that
// read the current world (engine::Time::deltaTime(), engine::Random::Range(0, 3)).

#include "engine/math/math.h"

#include <cstdint>

namespace engine {

// The world's clocks. Game time advances by the clamped frame time × timeScale; unscaled time
// by the real frame time. Inside a fixed step deltaTime reads the fixed step.
struct Clock {
    static constexpr float kMaximumDeltaTime = 1.0f / 3.0f;

    float deltaTime = 0;
    float unscaledDeltaTime = 0;
    float fixedDeltaTime = 0.02f;
    float timeScale = 1;
    double time = 0;
    double unscaledTime = 0;
    double fixedTime = 0;
    int frameCount = 0;
    bool inFixedStep = false;

    void Advance(float realDelta);

    // The game time a hook sees: inside a fixed step the step's own time, else the frame's.
    double now() const { return inFixedStep ? fixedTime : time; }
    // Whether game time has reached `due` (a moment reckoned as now() plus a float interval).
    // The clock is a sum of float frame times, so a moment that falls exactly on a frame can
    // come out a few billionths of a second short of it (five frames of 1/50 against 0.1);
    // a tolerance far below any frame keeps such a moment on its frame.
    bool Reached(double due) const { return now() + kDueTolerance >= due; }
    static constexpr double kDueTolerance = 1e-5;
};

// PCG32: small, fast, and the same sequence on every platform for a given seed.
class Rng {
public:
    explicit Rng(uint64_t seed = 1) { Seed(seed); }
    void Seed(uint64_t seed);
    uint32_t NextU32();
    // [a, b): b is never returned; a when b <= a.
    int Range(int a, int b);
    // [a, b], both ends included.
    float Range(float a, float b);
    // [0, 1]
    float value();
    // A point inside the unit circle, uniformly.
    Vec2 insideUnitCircle();
    Vec3 insideUnitSphere();

private:
    uint64_t state_ = 0;
    uint64_t inc_ = 0;
};

struct Time {
    static float deltaTime();
    static float unscaledDeltaTime();
    static float fixedDeltaTime();
    static float time();
    static float unscaledTime();
    static double timeAsDouble();
    static float timeScale();
    static void SetTimeScale(float s);
    static int frameCount();
    static float realtimeSinceStartup();
};

struct Random {
    static int Range(int a, int b);
    static float Range(float a, float b);
    static float value();
    static Vec2 insideUnitCircle();
    static Vec3 insideUnitSphere();
    static void InitState(uint64_t seed);
};

}  // namespace engine
