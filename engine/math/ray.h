#pragma once
// A half-line from a point along a direction, for picking and casts.

#include "engine/math/math.h"

namespace engine {

struct Ray {
    Vec3 origin{0};
    Vec3 direction{0, 0, 1};  // unit length when made by the constructor

    Ray() = default;
    Ray(Vec3 o, Vec3 d) : origin(o), direction(Normalized(d)) {}
    Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace engine
