#pragma once
// Draws a primitive mesh with a material. The primitive is scaled by `size` inside the
// object's transform: a Box of size (2, 1, 4), a Sphere of diameter size.x (an ellipsoid for
// unequal sizes), a Capsule of diameter size.x and total height size.y, a Cylinder of diameter
// size.x and height size.y, a Plane of size.x × size.z, a Wedge filling its box with the slope
// rising toward +z, and a Terrain of size.x × size.z whose control heights are multiplied by
// size.y. Objects with the same primitive (and capsule proportions) draw as one instanced
// batch.

#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"

#include <memory>

namespace engine {

class MeshRenderer : public Renderer {
    COMPONENT(MeshRenderer)
public:
    PrimitiveType mesh = PrimitiveType::Box;
    Vec3 size{1, 1, 1};
    Material material;
    // Terrain only: control heights, row-major, `terrainColumns` per row (rows run along z,
    // columns along x), and the number of quads per side of the built surface.
    std::vector<float> terrainHeights;
    int terrainColumns = 0;
    int terrainResolution = 32;

    Bounds bounds() const override;
    // The box around an object-space box carried by `toWorld`.
    static Bounds WorldBounds(const Bounds& local, const Mat4& toWorld);
    // The primitive's unit mesh (or the built terrain), rebuilt when its fields change.
    std::shared_ptr<const Mesh> sharedMesh() const;
    // Object space to world, with `size` applied. Kept while neither the transform (or an
    // ancestor), `mesh` nor `size` changes: most of the scenery stands still, and the passes
    // ask for every renderer every frame.
    const Mat4& meshToWorld() const;
    // The inverse transpose of meshToWorld's upper 3×3: what carries normals to world space.
    const glm::mat3& normalToWorld() const;
    // What to draw of `mesh` for an object of world box `world` seen by `camera` in a view
    // `viewHeight` pixels tall: a round primitive's coarse twin (primitives::Coarse) while the
    // box is under kCoarseBelowPixels across on the screen, else `mesh` itself.
    static std::shared_ptr<const Mesh> DetailFor(std::shared_ptr<const Mesh> mesh, const Bounds& world,
                                                 const class Camera& camera, float viewHeight);
    // An 8-sided outline departs from a round one by under a pixel below this size.
    static constexpr float kCoarseBelowPixels = 24;
    // World height of the terrain surface above (x, z); the object's own height elsewhere or
    // for other primitives.
    float SampleHeight(float x, float z) const;

private:
    // The matrices of the last pose asked for; not a field, so a copy works out its own.
    struct Placement {
        Placement() = default;
        Placement(const Placement&) {}
        Placement& operator=(const Placement&) { return *this; }
        Mat4 toWorld{1};
        glm::mat3 normal{1};
        uint64_t version = 0;
        PrimitiveType kind = PrimitiveType::Box;
        Vec3 size{0};
        bool known = false;
        bool normalKnown = false;
    };
    const Placement& Placed() const;
    mutable Placement placement_;
    // The built terrain and the fields it was built from, compared whole on each use: the
    // heights are a public field that may change in place, and a comparison of the bytes is
    // far cheaper than the hash of every height it replaced (a band has thousands).
    mutable std::shared_ptr<const Mesh> terrain_;
    mutable std::vector<float> terrainBuiltHeights_;
    mutable int terrainBuiltColumns_ = 0, terrainBuiltResolution_ = 0;
};

}  // namespace engine
