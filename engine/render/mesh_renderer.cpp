/*
 * Chooses the mesh for a primitive kind, places it in the world, and derives bounds, normals,
 * detail and ground height from that. Placed keeps the matrix until the transform's change count,
 * the kind or the size differs, and normalToWorld adds the normal matrix on first use. Const
 * methods fill these caches, so a getter may do work and write state.
 */
#include "engine/render/mesh_renderer.h"

#include "engine/render/camera.h"

#include <cstring>

namespace engine {

namespace {

bool SameHeights(const std::vector<float>& a, const std::vector<float>& b) {
    // Comparing bytes means a NaN equals itself and does not force a rebuild on every call. The
    // empty test keeps null pointers out of memcmp.
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0);
}

// The size the unit mesh is scaled by: a capsule's mesh already has its proportions, so it
// is scaled by its diameter only (and depth by size.z over size.x).
Vec3 MeshScale(PrimitiveType kind, Vec3 size) {
    if (kind == PrimitiveType::Capsule) {
        float d = size.x;
        // A size of (2, 6, 2) gets the mesh of height 6 / 2 = 3 from sharedMesh, and scaling that
        // by 2 restores 6.
        return {d, d, size.z};
    }
    return size;
}

}  // namespace

std::shared_ptr<const Mesh> MeshRenderer::sharedMesh() const {
    switch (mesh) {
        case PrimitiveType::Box: return primitives::Box();
        case PrimitiveType::Sphere: return primitives::Sphere();
        case PrimitiveType::Cylinder: return primitives::Cylinder();
        case PrimitiveType::Plane: return primitives::Plane();
        case PrimitiveType::Wedge: return primitives::Wedge();
        case PrimitiveType::Capsule:
            return primitives::Capsule(size.x > kEpsilon ? size.y / size.x : 1.0f);
        case PrimitiveType::Terrain: {
            // Edits to the terrain fields are noticed here by comparison with the values last
            // built from. A rebuild makes a new mesh, so holders of the old pointer keep theirs
            // unchanged.
            if (!terrain_ || terrainColumns != terrainBuiltColumns_ || terrainResolution != terrainBuiltResolution_ ||
                !SameHeights(terrainHeights, terrainBuiltHeights_)) {
                HeightField field{terrainHeights, terrainColumns, terrainResolution};
                terrain_ = primitives::Terrain(field);
                terrainBuiltHeights_ = terrainHeights;
                terrainBuiltColumns_ = terrainColumns;
                terrainBuiltResolution_ = terrainResolution;
            }
            return terrain_;
        }
    }
    return primitives::Box();
}

const MeshRenderer::Placement& MeshRenderer::Placed() const {
    Placement& p = placement_;
    const uint64_t version = transform().changeCount();
    // Kind and size are compared themselves because changing those fields does not go through the
    // transform.
    if (!p.known || p.version != version || p.kind != mesh || p.size != size) {
        p.toWorld = transform().localToWorldMatrix() * TRS(vec::zero, Identity(), MeshScale(mesh, size));
        p.version = version;
        p.kind = mesh;
        p.size = size;
        p.known = true;
        p.normalKnown = false;
    }
    return p;
}

const Mat4& MeshRenderer::meshToWorld() const { return Placed().toWorld; }

const glm::mat3& MeshRenderer::normalToWorld() const {
    const Placement& p = Placed();
    if (!p.normalKnown) {
        // The inverse transpose keeps normals perpendicular under uneven scale. `p` refers to
        // placement_, so the value written here is the one returned.
        placement_.normal = glm::transpose(glm::inverse(glm::mat3(p.toWorld)));
        placement_.normalKnown = true;
    }
    return p.normal;
}

Bounds MeshRenderer::WorldBounds(const Bounds& local, const Mat4& toWorld) {
    // The centre moves with the matrix; the extents add up by the absolute matrix entries.
    Bounds b;
    b.center = Vec3(toWorld * Vec4(local.center, 1));
    b.extents = Vec3(0);
    // A box with extents 0.5 turned 45 degrees about y gets about 0.707 in x and z.
    for (int col = 0; col < 3; ++col)
        for (int row = 0; row < 3; ++row) b.extents[row] += std::abs(toWorld[col][row]) * local.extents[col];
    return b;
}

std::shared_ptr<const Mesh> MeshRenderer::DetailFor(std::shared_ptr<const Mesh> mesh, const Bounds& world,
                                                    const Camera& camera, float viewHeight) {
    std::shared_ptr<const Mesh> coarse = primitives::Coarse(*mesh);
    if (!coarse) return mesh;
    float across = 2 * glm::length(world.extents);
    float distance = Distance(world.center, camera.transform().position());
    // This also ensures a distance above zero for the division below.
    if (distance <= across) return mesh;
    float viewAtDistance = 2 * distance * std::tan(camera.fieldOfView * 0.5f * kDeg2Rad);
    // Something 1 across at distance 100, in a 60 degree view 1080 pixels high, covers about 9
    // pixels.
    return across / viewAtDistance * viewHeight < kCoarseBelowPixels ? coarse : mesh;
}

Bounds MeshRenderer::bounds() const { return WorldBounds(sharedMesh()->bounds, meshToWorld()); }

float MeshRenderer::SampleHeight(float x, float z) const {
    if (mesh != PrimitiveType::Terrain) return transform().position().y;
    Mat4 toWorld = meshToWorld();
    Mat4 toLocal = glm::inverse(toWorld);
    Vec3 local = Vec3(toLocal * Vec4(x, 0, z, 1));
    HeightField field{terrainHeights, terrainColumns, terrainResolution};
    // The mesh spans -0.5 to 0.5, so the shift gives the 0 to 1 that Sample expects; points
    // outside get the edge height.
    float h = field.Sample(local.x + 0.5f, local.z + 0.5f);
    return Vec3(toWorld * Vec4(local.x, h, local.z, 1)).y;
}

}  // namespace engine

REFLECT_RECORD(engine::Material, FIELDS(color, texture, textureScale, unlit))
REFLECT_DERIVED(engine::MeshRenderer, engine::Renderer,
                FIELDS(mesh, size, material, terrainHeights, terrainColumns, terrainResolution))
