#pragma once
// A static triangle mesh in the object's space. Triangles wind so that cross(b - a, c - a)
// points out of the surface (clockwise seen from outside). On a moving body it is refused:
// such a body collides as if the mesh were absent. Call RebuildShape() after editing the data.

#include "engine/physics/collider.h"

namespace engine {

class MeshCollider : public Collider {
    COMPONENT(MeshCollider)
public:
    std::vector<Vec3> vertices;
    std::vector<int> triangles;  // three vertex indices per triangle

    void SetMesh(std::vector<Vec3> v, std::vector<int> t);
    void AppendWorldTriangles(std::vector<Vec3>& vertices, std::vector<int>& indices) const override;
    std::unique_ptr<physics_detail::ShapeData> BuildShape(Vec3 scale) const override;
    uint64_t ShapeDigest() const override;
};

}  // namespace engine
