#pragma once
// A sphere around `center`; the largest axis of the object's scale scales its radius.

#include "engine/physics/collider.h"

namespace engine {

class SphereCollider : public Collider {
    COMPONENT(SphereCollider)
public:
    float radius = 0.5f;

    void AppendWorldTriangles(std::vector<Vec3>& vertices, std::vector<int>& indices) const override;
    std::unique_ptr<physics_detail::ShapeData> BuildShape(Vec3 scale) const override;
    uint64_t ShapeDigest() const override;
    FieldFault CheckFields() const override {
        if (!(radius > 0)) return {"radius", "a radius above 0"};
        return {};
    }
};

}  // namespace engine
