#pragma once
// Triangle meshes built from primitives, in the object's own space. Meshes are shared and
// immutable once built, so that repeated objects draw as one instanced batch.

#include "engine/core/reflection.h"
#include "engine/math/math.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

enum class PrimitiveType { Box, Sphere, Capsule, Cylinder, Plane, Wedge, Terrain };

struct MeshVertex {
    Vec3 position{0};
    Vec3 normal{0, 1, 0};
    Vec2 uv{0};
};

struct Mesh {
    std::vector<MeshVertex> vertices;
    std::vector<uint32_t> indices;  // three per triangle
    Bounds bounds;                  // in object space

    size_t triangleCount() const { return indices.size() / 3; }
    void RecalculateBounds();
    // Turns every triangle so that its winding agrees with its vertex normals: the renderer
    // culls by winding, and builders only need to get the normals right.
    void OrientTriangles();
};

// Terrain from a grid of control heights (row-major, `columns` wide, rows along z), sampled
// bilinearly. The mesh spans x and z in [-0.5, 0.5] with heights as given.
struct HeightField {
    std::vector<float> heights;
    int columns = 0;
    int resolution = 32;  // quads per side of the built mesh

    // Height at (u, v) in [0, 1]²; 0 for an empty grid.
    float Sample(float u, float v) const;
};

namespace primitives {
// Unit primitives: a 1 × 1 × 1 box, a sphere of diameter 1, a cylinder of diameter 1 and
// height 1, a 1 × 1 plane in xz facing up, a wedge filling the unit box whose top slopes from
// the front bottom edge (z −0.5) up to the back top edge (z +0.5), all centred on the origin.
std::shared_ptr<const Mesh> Box();
std::shared_ptr<const Mesh> Sphere();
std::shared_ptr<const Mesh> Cylinder();
std::shared_ptr<const Mesh> Plane();
std::shared_ptr<const Mesh> Wedge();
// A capsule of diameter 1 and total height `height` (at least 1) along y.
std::shared_ptr<const Mesh> Capsule(float height);
// The round primitives (sphere, cylinder, capsule) with half the facets: 8 around instead of
// 16, the same extents. Null for any other mesh. The renderer draws these for objects that
// cover few pixels, where the two cannot be told apart.
std::shared_ptr<const Mesh> Coarse(const Mesh& mesh);
// A flat grid of `cells` × `cells` quads in xz spanning [-0.5, 0.5], facing up (water).
std::shared_ptr<const Mesh> Grid(int cells);
std::shared_ptr<Mesh> Terrain(const HeightField& field);
}  // namespace primitives

}  // namespace engine

REFLECT_ENUM(engine::PrimitiveType, Box, Sphere, Capsule, Cylinder, Plane, Wedge, Terrain)
