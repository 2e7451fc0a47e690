/*
 * Maps a viewport point onto the plane one unit ahead of the camera, then rotates that offset.
 */
#include "engine/physics/ray.h"

namespace engine {

Ray ViewportPointToRay(Vec3 camPos, Quat camRot, float fovDeg, float aspect, Vec2 vp) {
    float halfHeight = std::tan(fovDeg * 0.5f * kDeg2Rad);
    Vec3 local{(vp.x * 2 - 1) * halfHeight * aspect, (vp.y * 2 - 1) * halfHeight, 1};
    return Ray(camPos, camRot * local);
}

}  // namespace engine
