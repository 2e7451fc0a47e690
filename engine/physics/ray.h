#pragma once
// The ray through a point of a perspective camera's view.

#include "engine/math/ray.h"

namespace engine {

// The ray from a camera at `camPos` turned by `camRot` (looking along its forward, +z) through
// the viewport point `vp`: (0, 0) is the bottom-left corner of the view, (1, 1) the top right.
// `fovDeg` is the vertical field of view, `aspect` the width / height of the view.
Ray ViewportPointToRay(Vec3 camPos, Quat camRot, float fovDeg, float aspect, Vec2 vp);

}  // namespace engine
