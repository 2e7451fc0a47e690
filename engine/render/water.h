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

    // The surface is drawn as one grid (primitives::Grid) that follows the camera: its lines
    // are closest together at the point of the rectangle nearest the camera and spread out
    // toward the edges, which the outermost lines always meet. Each axis is warped on its own
    // and monotonically, so the cells stay rectangles that tile the rectangle exactly once: no
    // gaps, no overlaps (the surface is blended), no T-junctions between fine and coarse.
    struct GridPlacement {
        Vec2 centre{0};     // the densest point, in the surface's frame (metres before scale)
        Vec2 below{0};      // distance from it to the rectangle's edge toward -x and -z
        Vec2 above{0};      // and toward +x and +z
    };
    GridPlacement Placement(Vec3 eye) const;
    // The surface's frame (x, z within ±size / 2, y up, at the surface) to world space.
    Mat4 surfaceToWorld() const;
    // Where a vertex of a grid of `cells` per side (x, z in [-0.5, 0.5]) lands in the
    // surface's frame, on the still surface, and the width of the grid's cells there along x
    // and z (the water fades the waves the grid is too coarse for). The water shader does the
    // same sum.
    Vec3 GridPoint(const GridPlacement& p, Vec3 gridVertex, int cells, Vec2* cellWidth = nullptr) const;
    // Cells per side of the drawn grid at the current quality level (1 when waves are off).
    static int GridCells();
    // How sharply the lines spread out from the centre (see GridPoint).
    static constexpr float kGridSpread = 3;
};

}  // namespace engine
