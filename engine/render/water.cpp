#include "engine/render/water.h"

#include "engine/render/quality_settings.h"

#include <algorithm>
#include <cmath>

namespace engine {

Bounds Water::bounds() const {
    Vec3 s = transform().lossyScale();
    Vec3 half{std::abs(size.x * s.x) * 0.5f, waveHeight * 2 + 0.01f, std::abs(size.y * s.z) * 0.5f};
    // The rectangle may be turned about y: take the box around its turned corners.
    Vec3 r = transform().right() * half.x, f = transform().forward() * half.z;
    Bounds b;
    b.center = transform().position();
    b.extents = {std::abs(r.x) + std::abs(f.x), half.y, std::abs(r.z) + std::abs(f.z)};
    return b;
}

bool Water::Covers(Vec3 point) const {
    Vec3 local = transform().InverseTransformPoint(point);
    return std::abs(local.x) <= size.x * 0.5f && std::abs(local.z) <= size.y * 0.5f;
}

Water::GridPlacement Water::Placement(Vec3 eye) const {
    Vec3 local = transform().InverseTransformPoint(eye);
    Vec2 half = glm::abs(size) * 0.5f;
    GridPlacement p;
    p.centre = glm::clamp(Vec2(local.x, local.z), -half, half);
    p.below = p.centre + half;
    p.above = half - p.centre;
    return p;
}

Mat4 Water::surfaceToWorld() const {
    Vec3 s = transform().lossyScale();
    return TRS(transform().position(), transform().rotation(), {s.x, 1, s.z});
}

namespace {

// One axis of the grid: line t in [0, 1] to an offset from the centre. The lines are shared
// between the two sides by their lengths (so both start equally fine) and spread out
// exponentially on each: spacing grows in proportion to the distance from the centre.
float Warp(float t, float below, float above, int cells, float* width) {
    const float k = Water::kGridSpread, norm = 1 / (std::exp(k) - 1);
    float total = below + above;
    if (total <= 0) {
        if (width) *width = 0;
        return 0;
    }
    float split = below / total;  // the centre's place among the lines
    float side = t < split ? below : above;
    float share = t < split ? split : 1 - split;
    float s = share > 0 ? std::abs(t - split) / share : 0;
    float offset = side * (std::exp(k * s) - 1) * norm;
    // d offset / dt over one cell
    if (width) *width = share > 0 ? side * k * std::exp(k * s) * norm / share / static_cast<float>(cells) : 0;
    return t < split ? -offset : offset;
}

}  // namespace

Vec3 Water::GridPoint(const GridPlacement& p, Vec3 v, int cells, Vec2* cellWidth) const {
    Vec2 w{0};
    float x = p.centre.x + Warp(Clamp01(v.x + 0.5f), p.below.x, p.above.x, cells, &w.x);
    float z = p.centre.y + Warp(Clamp01(v.z + 0.5f), p.below.y, p.above.y, cells, &w.y);
    if (cellWidth) *cellWidth = w;
    return {x, 0, z};
}

int Water::GridCells() {
    const QualityLevel& q = QualitySettings::current();
    if (!q.waterWaves) return 1;
    return q.textureSize >= 128 ? 96 : 48;
}

bool Water::IsBelowSurface(Vec3 point) const { return point.y < surfaceHeight() && Covers(point); }

}  // namespace engine

REFLECT_DERIVED(engine::Water, engine::Renderer,
                FIELDS(size, color, foamColor, waveHeight, waveLength, waveSpeed, underwaterColor,
                       underwaterFogDensity))
