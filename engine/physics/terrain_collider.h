#pragma once
// A height field: `samplesX` x `samplesZ` heights in metres, row by row along x
// (heights[z * samplesX + x]), spread over `size` (x and z) from the object's origin toward +x
// and +z. Call RebuildShape() after editing the heights.

#include "engine/physics/collider.h"

namespace engine {

class TerrainCollider : public Collider {
    COMPONENT(TerrainCollider)
public:
    int samplesX = 2;
    int samplesZ = 2;
    Vec2 size{1, 1};
    std::vector<float> heights;

    // Height of the surface under a world point (bilinear over the cell's two triangles);
    // the terrain's lowest height outside it.
    float SampleHeight(Vec3 worldPoint) const;
    void AppendWorldTriangles(std::vector<Vec3>& vertices, std::vector<int>& indices) const override;
    std::unique_ptr<physics_detail::ShapeData> BuildShape(Vec3 scale) const override;
    uint64_t ShapeDigest() const override;
};

}  // namespace engine
