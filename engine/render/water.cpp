#include "engine/render/water.h"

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

bool Water::IsBelowSurface(Vec3 point) const { return point.y < surfaceHeight() && Covers(point); }

}  // namespace engine

REFLECT_DERIVED(engine::Water, engine::Renderer,
                FIELDS(size, color, foamColor, waveHeight, waveLength, waveSpeed, underwaterColor,
                       underwaterFogDensity))
