#pragma once
// The engine's spatial conventions on top of glm.
//
// Left-handed, y up, z forward, x right; metres and degrees. forward = rotation * (0,0,1).
// Euler angles are (pitch x, yaw y, roll z), applied z first, then x, then y; reading them back
// gives each in [0, 360). Positive pitch looks down. Quaternion arithmetic itself is
// handedness-free, so glm's quaternions are used as they are; only the renderer converts to
// GL's right-handed clip space.

#define GLM_FORCE_SILENT_WARNINGS
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

inline constexpr float kDeg2Rad = 0.017453292519943295f;
inline constexpr float kRad2Deg = 57.29577951308232f;
inline constexpr float kEpsilon = 1e-6f;

// An RGBA colour with components in [0, 1].
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
    friend bool operator==(const Color&, const Color&) = default;
    Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
};

namespace vec {
inline constexpr Vec3 zero{0, 0, 0};
inline constexpr Vec3 one{1, 1, 1};
inline constexpr Vec3 up{0, 1, 0};
inline constexpr Vec3 down{0, -1, 0};
inline constexpr Vec3 forward{0, 0, 1};
inline constexpr Vec3 back{0, 0, -1};
inline constexpr Vec3 right{1, 0, 0};
inline constexpr Vec3 left{-1, 0, 0};
}  // namespace vec

inline Quat Identity() { return Quat(1, 0, 0, 0); }

// Rotation of `degrees` about `axis` (need not be normalised; a zero axis gives identity).
Quat AngleAxis(float degrees, Vec3 axis);

// Euler angles (pitch, yaw, roll) in degrees to a rotation: roll about z, then pitch about x,
// then yaw about y.
Quat Euler(Vec3 degrees);
inline Quat Euler(float x, float y, float z) { return Euler(Vec3(x, y, z)); }

// The Euler angles of a rotation, each in [0, 360). At the poles (pitch ±90) roll reads 0.
Vec3 ToEuler(const Quat& q);

// A rotation whose forward is `forward` and whose up is as close to `up` as it can be.
// A zero forward gives identity; a forward parallel to up picks a stable substitute up.
Quat LookRotation(Vec3 forward, Vec3 up = vec::up);

inline Vec3 Forward(const Quat& q) { return q * vec::forward; }
inline Vec3 Right(const Quat& q) { return q * vec::right; }
inline Vec3 Up(const Quat& q) { return q * vec::up; }

// Angle in degrees between two rotations, in [0, 180].
float Angle(const Quat& a, const Quat& b);
// Angle in degrees between two vectors, in [0, 180]; 0 when either is zero.
float Angle(Vec3 a, Vec3 b);
// Signed angle from `from` to `to` about `axis`, in (-180, 180].
float SignedAngle(Vec3 from, Vec3 to, Vec3 axis);

// Interpolation. `t` is clamped to [0, 1] unless the name says Unclamped.
inline float Clamp(float v, float lo, float hi) { return std::min(std::max(v, lo), hi); }
inline int Clamp(int v, int lo, int hi) { return std::min(std::max(v, lo), hi); }
inline float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
inline float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
inline Vec3 Lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * Clamp01(t); }
inline Vec2 Lerp(Vec2 a, Vec2 b, float t) { return a + (b - a) * Clamp01(t); }
Color Lerp(const Color& a, const Color& b, float t);
// Normalised linear interpolation along the shorter arc.
Quat Lerp(const Quat& a, const Quat& b, float t);
// Spherical interpolation along the shorter arc.
Quat Slerp(const Quat& a, const Quat& b, float t);
// Where `v` lies between a and b, clamped to [0, 1]; 0 when a == b.
float InverseLerp(float a, float b, float v);

// Moves `current` toward `target` by at most `maxDelta`, never past it.
float MoveTowards(float current, float target, float maxDelta);
Vec3 MoveTowards(Vec3 current, Vec3 target, float maxDelta);
// Rotates `from` toward `to` by at most `maxDegrees`.
Quat RotateTowards(const Quat& from, const Quat& to, float maxDegrees);

// Shortest difference between two angles in degrees, in (-180, 180].
float DeltaAngle(float current, float target);
// Angle interpolation along the shorter way round.
float LerpAngle(float a, float b, float t);
// An angle in degrees brought into [0, 360).
float WrapAngle360(float degrees);
float Repeat(float t, float length);
float PingPong(float t, float length);
float Sign(float v);  // 1 for v >= 0, else -1
bool Approximately(float a, float b);

Vec3 ClampMagnitude(Vec3 v, float maxLength);
float Magnitude(Vec3 v);
Vec3 Normalized(Vec3 v);  // zero for a (near) zero vector
float Distance(Vec3 a, Vec3 b);
Vec3 ProjectOnPlane(Vec3 v, Vec3 normal);

// An axis-aligned box, by centre and half-size.
struct Bounds {
    Vec3 center{0};
    Vec3 extents{0};

    Bounds() = default;
    Bounds(Vec3 c, Vec3 size) : center(c), extents(size * 0.5f) {}
    static Bounds FromMinMax(Vec3 mn, Vec3 mx);

    Vec3 size() const { return extents * 2.0f; }
    Vec3 min() const { return center - extents; }
    Vec3 max() const { return center + extents; }
    bool Contains(Vec3 p) const;
    Vec3 ClosestPoint(Vec3 p) const;
    bool Intersects(const Bounds& o) const;
    void Encapsulate(Vec3 p);
    void Encapsulate(const Bounds& b);
    void Expand(float amount);
    float SqrDistance(Vec3 p) const;
};

// Translation, rotation and scale as one matrix (scale first, then rotation, then translation).
Mat4 TRS(Vec3 t, const Quat& r, Vec3 s);

}  // namespace engine
