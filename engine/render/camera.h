#pragma once
// A view into the world. Cameras draw in order of `depth` (lowest first) into their `rect`
// of the screen; a disabled camera draws nothing and sees nothing for Renderer::isVisible.
// Screen points are in pixels with the origin at the bottom left; viewport points run from
// (0, 0) at the bottom left to (1, 1) at the top right. The z of a screen or viewport point is
// the distance in front of the camera in metres.

#include "engine/core/component.h"
#include "engine/math/ray.h"

#include <array>
#include <vector>

namespace engine {

enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };

class Camera : public Component {
    COMPONENT(Camera)
public:
    float fieldOfView = 60;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    float depth = 0;
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color backgroundColor{0.19f, 0.3f, 0.47f, 1};
    Vec4 rect{0, 0, 1, 1};  // x, y, width, height as parts of the screen
    int cullingMask = -1;   // layers drawn, one bit each
    // The part of the view that is drawn, in viewport points (x, y, width, height). The
    // projection stays the whole rect's, so what is drawn is the same picture, cut: the rest
    // of the rect is cleared to black and nothing there is shaded or counted as seen. For a
    // letterbox that covers part of the view.
    Vec4 scissor{0, 0, 1, 1};

    void OnEnable() override;
    void OnDisable() override;
    FieldFault CheckFields() const override {
        if (!(fieldOfView > 0 && fieldOfView < 180)) return {"fieldOfView", "a field of view between 0 and 180 degrees"};
        if (!(nearClipPlane > 0)) return {"nearClipPlane", "a near plane above 0"};
        if (!(farClipPlane > nearClipPlane)) return {"farClipPlane", "a far plane beyond the near plane"};
        if (!(scissor.x >= 0 && scissor.y >= 0 && scissor.z > 0 && scissor.w > 0 && scissor.x + scissor.z <= 1.0001f &&
              scissor.y + scissor.w <= 1.0001f))
            return {"scissor", "a part of the view (x, y, width, height) within 0 and 1, of some width and height"};
        return {};
    }

    // The first enabled camera tagged "MainCamera"; failing that the first enabled camera;
    // null when none is enabled.
    static Camera* main();
    // Enabled cameras on active objects, in drawing order.
    static std::vector<Camera*> allCameras();

    int pixelWidth() const;
    int pixelHeight() const;
    float aspect() const;

    // GL clip space matrices (right-handed eye space looking down −z).
    Mat4 worldToCameraMatrix() const;
    Mat4 projectionMatrix() const;
    Mat4 viewProjectionMatrix() const { return projectionMatrix() * worldToCameraMatrix(); }

    Vec3 WorldToViewportPoint(Vec3 world) const;
    Vec3 WorldToScreenPoint(Vec3 world) const;
    Vec3 ViewportToWorldPoint(Vec3 viewport) const;
    Vec3 ScreenToWorldPoint(Vec3 screen) const;
    Ray ViewportPointToRay(Vec3 viewport) const;
    Ray ScreenPointToRay(Vec3 screen) const;

    // Whether a world box meets the view volume (conservative: may say yes near corners).
    bool SeesBounds(const Bounds& b) const;
    bool DrawsLayer(int layer) const { return (cullingMask >> layer) & 1; }

    // Whether `scissor` leaves out any of the rect.
    bool scissored() const { return scissor != Vec4(0, 0, 1, 1); }

    struct Frustum {
        std::array<Vec4, 6> planes;  // a·x + b·y + c·z + d >= 0 inside
        bool Intersects(const Bounds& b) const;
    };
    // The view volume, cut to `scissor`.
    Frustum frustum() const;
};

}  // namespace engine

REFLECT_ENUM(engine::CameraClearFlags, Skybox, SolidColor, Depth, Nothing)
