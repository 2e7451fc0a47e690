#pragma once
// A capsule around `center`: `height` is its whole length, caps included, along `direction`.

#include "engine/physics/collider.h"

namespace engine {

enum class CapsuleDirection { X, Y, Z };

}  // namespace engine

REFLECT_ENUM(engine::CapsuleDirection, X, Y, Z)

namespace engine {

class CapsuleCollider : public Collider {
    COMPONENT(CapsuleCollider)
public:
    float radius = 0.5f;
    float height = 2;
    CapsuleDirection direction = CapsuleDirection::Y;

    void AppendWorldTriangles(std::vector<Vec3>& vertices, std::vector<int>& indices) const override;
    std::unique_ptr<physics_detail::ShapeData> BuildShape(Vec3 scale) const override;
    uint64_t ShapeDigest() const override;
    FieldFault CheckFields() const override {
        if (!(radius > 0)) return {"radius", "a radius above 0"};
        if (!(height > 0)) return {"height", "a height above 0"};
        return {};
    }
};

}  // namespace engine
