/*
 * Turns a camera's pose, lens fields and `rect` into matrices, and uses them to move points
 * between world, viewport and screen and to test boxes against the view. Enabling puts the camera
 * in the render system's list, which the static lookups read. The conversions stack: projection
 * times view gives clip space, viewport points come from that, and the screen methods only add or
 * remove `rect` and the screen's size.
 */
#include "engine/render/camera.h"

#include "engine/render/internal/render_system.h"

#include <glm/gtc/matrix_transform.hpp>

namespace engine {

void Camera::OnEnable() { world().Service<RenderSystem>().Add(this); }

void Camera::OnDisable() {
    if (auto* rs = world().FindService<RenderSystem>()) rs->Remove(this);
}

std::vector<Camera*> Camera::allCameras() {
    World* w = World::CurrentOrNull();
    const RenderSystem* rs = w ? w->FindService<RenderSystem>() : nullptr;
    return rs ? rs->ActiveCameras() : std::vector<Camera*>{};
}

Camera* Camera::main() {
    World* w = World::CurrentOrNull();
    const RenderSystem* rs = w ? w->FindService<RenderSystem>() : nullptr;
    if (!rs) return nullptr;
    // Enabling order, not drawing order: the first one enabled wins.
    Camera* first = nullptr;
    for (Camera* cam : rs->cameras()) {
        if (!cam->isActiveAndEnabled()) continue;
        if (cam->CompareTag("MainCamera")) return cam;
        if (!first) first = cam;
    }
    return first;
}

int Camera::pixelWidth() const {
    // At least one pixel, so that aspect() cannot divide by zero when the rect rounds to nothing.
    return std::max(1, static_cast<int>(std::lround(rect.z * static_cast<float>(world().screen.width))));
}

int Camera::pixelHeight() const {
    return std::max(1, static_cast<int>(std::lround(rect.w * static_cast<float>(world().screen.height))));
}

float Camera::aspect() const {
    return static_cast<float>(pixelWidth()) / static_cast<float>(pixelHeight());
}

Mat4 Camera::worldToCameraMatrix() const {
    // Our world is left-handed with +z forward; GL's eye space looks down −z. Mirroring z
    // after the inverse camera pose is the one place the handedness changes.
    Mat4 pose = TRS(transform().position(), transform().rotation(), vec::one);
    return glm::scale(Mat4(1), Vec3(1, 1, -1)) * glm::inverse(pose);
}

Mat4 Camera::projectionMatrix() const {
    float fov = Clamp(fieldOfView, 0.01f, 179.0f);
    float n = std::max(nearClipPlane, 1e-4f);
    // Near and far must differ, as the projection divides by their difference: near 1 with far 0.5
    // gives far 1.001.
    float f = std::max(farClipPlane, n * 1.001f);
    return glm::perspective(fov * kDeg2Rad, aspect(), n, f);
}

Vec3 Camera::WorldToViewportPoint(Vec3 p) const {
    Vec4 clip = viewProjectionMatrix() * Vec4(p, 1);
    // A point behind the camera keeps its negative w, so its x and y come out mirrored; callers
    // must check that z is positive.
    float w = std::abs(clip.w) > kEpsilon ? clip.w : kEpsilon;
    Vec3 ndc = Vec3(clip) / w;
    float dist = glm::dot(p - transform().position(), transform().forward());
    return {ndc.x * 0.5f + 0.5f, ndc.y * 0.5f + 0.5f, dist};
}

Vec3 Camera::WorldToScreenPoint(Vec3 p) const {
    Vec3 v = WorldToViewportPoint(p);
    return {(rect.x + v.x * rect.z) * static_cast<float>(world().screen.width),
            (rect.y + v.y * rect.w) * static_cast<float>(world().screen.height), v.z};
}

Ray Camera::ViewportPointToRay(Vec3 v) const {
    Mat4 inv = glm::inverse(viewProjectionMatrix());
    Vec2 ndc{v.x * 2 - 1, v.y * 2 - 1};
    Vec4 nearH = inv * Vec4(ndc, -1, 1);
    Vec4 farH = inv * Vec4(ndc, 1, 1);
    Vec3 nearP = Vec3(nearH) / nearH.w, farP = Vec3(farH) / farH.w;
    return Ray(nearP, farP - nearP);
}

Vec3 Camera::ViewportToWorldPoint(Vec3 v) const {
    Ray r = ViewportPointToRay(v);
    Vec3 pos = transform().position();
    Vec3 fwd = transform().forward();
    float along = glm::dot(r.direction, fwd);
    if (along < kEpsilon) return pos;
    // The step's forward part is exactly v.z, since z is depth and not length along the ray: with
    // `along` 0.5 and depth 10, the direction is scaled by 20.
    return pos + r.direction * (v.z / along);
}

Ray Camera::ScreenPointToRay(Vec3 s) const {
    float w = static_cast<float>(world().screen.width), h = static_cast<float>(world().screen.height);
    // Undoes WorldToScreenPoint: on a screen 1000 wide with rect.x and rect.z 0.5, pixel 750 gives
    // (0.75 - 0.5) / 0.5 = 0.5, the view's middle.
    return ViewportPointToRay({(s.x / w - rect.x) / rect.z, (s.y / h - rect.y) / rect.w, s.z});
}

Vec3 Camera::ScreenToWorldPoint(Vec3 s) const {
    float w = static_cast<float>(world().screen.width), h = static_cast<float>(world().screen.height);
    return ViewportToWorldPoint({(s.x / w - rect.x) / rect.z, (s.y / h - rect.y) / rect.w, s.z});
}

Camera::Frustum Camera::frustum() const {
    Mat4 m = viewProjectionMatrix();
    // glm indexes by column first, so a row is gathered across the four columns.
    auto row = [&](int i) { return Vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
    // The sides at the scissor's edges in normalised device numbers: x >= a·w is
    // row(0) − a·row(3) >= 0, x <= b·w is b·row(3) − row(0) >= 0.
    Vec2 lo = Vec2(scissor.x, scissor.y) * 2.0f - 1.0f;
    // A scissor with y 0.1 and height 0.8 gives -0.8 and 0.8; the full view gives -1 and 1.
    Vec2 hi = Vec2(scissor.x + scissor.z, scissor.y + scissor.w) * 2.0f - 1.0f;
    Frustum f;
    f.planes = {row(0) - lo.x * row(3), hi.x * row(3) - row(0), row(1) - lo.y * row(3),
                hi.y * row(3) - row(1), row(3) + row(2), row(3) - row(2)};
    return f;
}

bool Camera::Frustum::Intersects(const Bounds& b) const {
    for (const Vec4& p : planes) {
        Vec3 n(p);
        // How far the box extends towards the plane's inner side. The planes are not unit length,
        // but each term scales alike, so the sign holds.
        float reach = glm::dot(glm::abs(n), b.extents);
        if (glm::dot(n, b.center) + p.w + reach < 0) return false;
    }
    return true;
}

bool Camera::SeesBounds(const Bounds& b) const { return frustum().Intersects(b); }

}  // namespace engine

REFLECT(engine::Camera, FIELDS(fieldOfView, nearClipPlane, farClipPlane, depth, clearFlags,
                               backgroundColor, rect, cullingMask, scissor))
