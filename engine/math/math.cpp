/*
 * Implements the rotation, angle, interpolation and box arithmetic declared in the header, as
 * functions that keep no state. Angles enter and leave in degrees and become radians only around
 * the trigonometric calls. Inputs to asin and acos are limited to their domain first, since
 * rounding just past 1 would give NaN. Rotations are built on AngleAxis, and the angle helpers on
 * Repeat. Boxes are stored as centre and half-size, so growing one to fit something goes through
 * its corners and back.
 */
#include "engine/math/math.h"

#include <glm/gtc/matrix_transform.hpp>

namespace engine {

Quat AngleAxis(float degrees, Vec3 axis) {
    float len = glm::length(axis);
    if (len < kEpsilon) return Identity();
    return glm::angleAxis(degrees * kDeg2Rad, axis / len);
}

Quat Euler(Vec3 d) {
    // Applied z, then x, then y: the right-most factor acts first.
    return AngleAxis(d.y, vec::up) * AngleAxis(d.x, vec::right) * AngleAxis(d.z, vec::forward);
}

// fmod keeps the sign of its input, so negatives are shifted up by one turn: -90 becomes 270,
// while 725 becomes 5.
float WrapAngle360(float degrees) {
    float r = std::fmod(degrees, 360.0f);
    if (r < 0) r += 360.0f;
    // fmod of a tiny negative can round up to exactly 360.
    if (r >= 360.0f) r -= 360.0f;
    return r;
}

// Reads the angles off the rotated axes, in the order Euler applies them. The result is an
// equivalent set, not always the one put in: (120, 0, 0) comes back as (60, 180, 180).
Vec3 ToEuler(const Quat& qIn) {
    Quat q = glm::normalize(qIn);
    Vec3 f = q * vec::forward;
    Vec3 u = q * vec::up;
    Vec3 r = q * vec::right;
    // forward = (sin y cos x, -sin x, cos y cos x)
    float sx = Clamp(-f.y, -1.0f, 1.0f);
    // asin gives -90 to 90 degrees, so after wrapping the pitch lies in 0 to 90 or 270 to 360.
    float x = std::asin(sx);
    float y, z;
    float cx = std::cos(x);
    if (cx > 1e-4f) {
        y = std::atan2(f.x, f.z);
        // right.y = sin z cos x, up.y = cos z cos x
        z = std::atan2(r.y, u.y);
    } else {
        // Looking straight up or down: yaw and roll share one axis; give it all to yaw.
        z = 0;
        // With roll at zero the right axis is (cos y, 0, -sin y), which still fixes the yaw when
        // forward is vertical.
        y = std::atan2(-r.z, r.x);
    }
    return {WrapAngle360(x * kRad2Deg), WrapAngle360(y * kRad2Deg), WrapAngle360(z * kRad2Deg)};
}

Quat LookRotation(Vec3 forward, Vec3 up) {
    float len = glm::length(forward);
    if (len < kEpsilon) return Identity();
    Vec3 z = forward / len;
    // Up cross forward gives right under these axes: (0,1,0) x (0,0,1) = (1,0,0). Swapping the
    // operands would mirror the basis.
    Vec3 x = glm::cross(up, z);
    if (glm::length(x) < 1e-5f) {
        // Up is parallel to forward: any perpendicular will do; keep it stable.
        x = glm::cross(std::abs(z.x) < 0.9f ? vec::right : vec::forward, z);
        x = glm::cross(glm::cross(z, x), z);
        if (glm::length(x) < 1e-5f) x = glm::cross(vec::forward, z);
    }
    x = glm::normalize(x);
    // x and z are already unit length and perpendicular, so y needs no normalising and the matrix
    // is a pure rotation, as quat_cast requires.
    Vec3 y = glm::cross(z, x);
    glm::mat3 m(x, y, z);  // columns
    return glm::normalize(glm::quat_cast(m));
}

float Angle(const Quat& a, const Quat& b) {
    // q and -q are the same rotation, so the sign of the dot product is dropped. The dot is the
    // cosine of half the angle: 90 degrees apart gives 0.707, acos gives 45, doubled to 90.
    float d = std::abs(glm::dot(glm::normalize(a), glm::normalize(b)));
    d = std::min(d, 1.0f);
    return 2.0f * std::acos(d) * kRad2Deg;
}

float Angle(Vec3 a, Vec3 b) {
    float la = glm::length(a), lb = glm::length(b);
    if (la < kEpsilon || lb < kEpsilon) return 0;
    float c = Clamp(glm::dot(a, b) / (la * lb), -1.0f, 1.0f);
    return std::acos(c) * kRad2Deg;
}

float SignedAngle(Vec3 from, Vec3 to, Vec3 axis) {
    float a = Angle(from, to);
    float s = glm::dot(axis, glm::cross(from, to));
    return s < 0 ? -a : a;
}

Color Lerp(const Color& a, const Color& b, float t) {
    t = Clamp01(t);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}

Quat Lerp(const Quat& a, const Quat& bIn, float t) {
    t = Clamp01(t);
    // Negating a quaternion keeps its rotation but picks the shorter way round; without it the
    // blend could take the long arc.
    Quat b = glm::dot(a, bIn) < 0 ? -bIn : bIn;
    Quat r(a.w + (b.w - a.w) * t, a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t,
           a.z + (b.z - a.z) * t);
    return glm::normalize(r);
}

Quat Slerp(const Quat& a, const Quat& bIn, float t) {
    t = Clamp01(t);
    Quat b = glm::dot(a, bIn) < 0 ? -bIn : bIn;
    return glm::normalize(glm::slerp(a, b, t));
}

float InverseLerp(float a, float b, float v) {
    // Avoids dividing by zero. A descending range works as well: from 20 to 10, the value 15 gives
    // 0.5.
    if (a == b) return 0;
    return Clamp01((v - a) / (b - a));
}

float MoveTowards(float current, float target, float maxDelta) {
    if (std::abs(target - current) <= maxDelta) return target;
    return current + Sign(target - current) * maxDelta;
}

Vec3 MoveTowards(Vec3 current, Vec3 target, float maxDelta) {
    Vec3 d = target - current;
    float dist = glm::length(d);
    if (dist <= maxDelta || dist < kEpsilon) return target;
    return current + d / dist * maxDelta;
}

Quat RotateTowards(const Quat& from, const Quat& to, float maxDegrees) {
    float angle = Angle(from, to);
    if (angle < kEpsilon) return to;
    // Turns the step into a fraction of the whole angle: 30 degrees out of 90 is t = 1/3.
    return Slerp(from, to, std::min(1.0f, maxDegrees / angle));
}

// floor rather than truncation makes negatives wrap upward: -1 with length 3 gives 2. The clamp
// absorbs rounding at either end.
float Repeat(float t, float length) {
    return Clamp(t - std::floor(t / length) * length, 0.0f, length);
}

// Rises to length, then falls back, over a period of twice the length: t = 5 with length 3 gives 3
// - |5 - 3| = 1.
float PingPong(float t, float length) {
    t = Repeat(t, length * 2.0f);
    return length - std::abs(t - length);
}

// From 350 to 10 the difference of -340 repeats to 20; from 10 to 350 it is 340, which becomes
// -20.
float DeltaAngle(float current, float target) {
    float d = Repeat(target - current, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    return d;
}

// The result is not wrapped: halfway from 350 to 10 is 360, not 0.
float LerpAngle(float a, float b, float t) {
    return a + DeltaAngle(a, b) * Clamp01(t);
}

float Sign(float v) { return v >= 0 ? 1.0f : -1.0f; }

bool Approximately(float a, float b) {
    // The tolerance grows with the larger value, but never drops below 8e-6, so numbers near zero
    // can still compare equal.
    return std::abs(b - a) < std::max(1e-6f * std::max(std::abs(a), std::abs(b)), 1e-6f * 8);
}

Vec3 ClampMagnitude(Vec3 v, float maxLength) {
    float l = glm::length(v);
    if (l > maxLength && l > 0) return v / l * maxLength;
    return v;
}

float Magnitude(Vec3 v) { return glm::length(v); }

Vec3 Normalized(Vec3 v) {
    float l = glm::length(v);
    return l > 1e-5f ? v / l : Vec3(0);
}

float Distance(Vec3 a, Vec3 b) { return glm::length(a - b); }

Vec3 ProjectOnPlane(Vec3 v, Vec3 n) {
    float sq = glm::dot(n, n);
    if (sq < kEpsilon) return v;
    // Dividing by the squared length means the normal need not be unit length.
    return v - n * (glm::dot(v, n) / sq);
}

Bounds Bounds::FromMinMax(Vec3 mn, Vec3 mx) {
    Bounds b;
    b.center = (mn + mx) * 0.5f;
    b.extents = (mx - mn) * 0.5f;
    return b;
}

bool Bounds::Contains(Vec3 p) const {
    Vec3 d = glm::abs(p - center);
    return d.x <= extents.x && d.y <= extents.y && d.z <= extents.z;
}

Vec3 Bounds::ClosestPoint(Vec3 p) const { return glm::clamp(p, min(), max()); }

bool Bounds::Intersects(const Bounds& o) const {
    Vec3 d = glm::abs(center - o.center);
    Vec3 e = extents + o.extents;
    return d.x <= e.x && d.y <= e.y && d.z <= e.z;
}

// The old corners count too: a default box is a point at the origin, so growing it always keeps
// the origin inside.
void Bounds::Encapsulate(Vec3 p) { *this = FromMinMax(glm::min(min(), p), glm::max(max(), p)); }

void Bounds::Encapsulate(const Bounds& b) {
    *this = FromMinMax(glm::min(min(), b.min()), glm::max(max(), b.max()));
}

// The amount is added to the full size, half on each side: size 4 expanded by 2 becomes 6.
void Bounds::Expand(float amount) { extents += Vec3(amount * 0.5f); }

float Bounds::SqrDistance(Vec3 p) const {
    Vec3 d = p - ClosestPoint(p);
    return glm::dot(d, d);
}

Mat4 TRS(Vec3 t, const Quat& r, Vec3 s) {
    Mat4 m = glm::mat4_cast(r);
    // Scaling the columns of the rotation applies scale along the local axes, before rotating.
    m[0] *= s.x;
    m[1] *= s.y;
    m[2] *= s.z;
    m[3] = Vec4(t, 1);
    return m;
}

}  // namespace engine
