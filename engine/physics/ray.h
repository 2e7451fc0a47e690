#pragma once
// A ray, and the ray through a point of a perspective camera's view.

#include "engine/math/math.h"

namespace engine {

struct Ray {
    Vec3 origin{0};
    Vec3 direction{0, 0, 1};  // unit length

    Ray() = default;
    Ray(Vec3 o, Vec3 d) : origin(o), direction(Normalized(d)) {}
    Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

// The ray from a camera at `camPos` turned by `camRot` (looking along its forward, +z) through
// the viewport point `vp`: (0, 0) is the bottom-left corner of the view, (1, 1) the top right.
// `fovDeg` is the vertical field of view, `aspect` the width / height of the view.
Ray ViewportPointToRay(Vec3 camPos, Quat camRot, float fovDeg, float aspect, Vec2 vp);

}  // namespace engine
