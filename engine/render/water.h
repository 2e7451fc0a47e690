#pragma once
// An animated water surface: a rectangle of `size` metres centred on its object, lying at its
// object's height, with rolling waves. A camera below the surface and over the rectangle sees
// the underwater tint and fog instead of the sky.

#include "engine/render/renderer.h"

namespace engine {

class Water : public Renderer {
    COMPONENT(Water)
public:
    Vec2 size{100, 100};  // x and z, before the object's scale
    Color color{0.12f, 0.24f, 0.28f, 0.88f};
    Color foamColor{0.78f, 0.82f, 0.83f, 1};
    float waveHeight = 0.12f;
    float waveLength = 9;
    float waveSpeed = 1.2f;
    Color underwaterColor{0.07f, 0.2f, 0.22f, 0.55f};
    float underwaterFogDensity = 0.12f;

    Bounds bounds() const override;
    float surfaceHeight() const { return transform().position().y; }
    // True when (x, z) of the point lies over the rectangle and the point below the surface.
    bool IsBelowSurface(Vec3 point) const;
    bool Covers(Vec3 point) const;
};

}  // namespace engine
