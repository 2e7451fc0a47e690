/*
 * Gives physics a box whose `size` holds full edge lengths, halved when the shape and the
 * triangles are built. CheckFields names `size` for a zero, negative or NaN axis, as NaN fails `>
 * 0` too.
 */
#pragma once
// A box, `size` in the object's space around `center`.

#include "engine/physics/collider.h"

namespace engine {

class BoxCollider : public Collider {
    COMPONENT(BoxCollider)
public:
    Vec3 size{1};

    void AppendWorldTriangles(std::vector<Vec3>& vertices, std::vector<int>& indices) const override;
    std::unique_ptr<physics_detail::ShapeData> BuildShape(Vec3 scale) const override;
    uint64_t ShapeDigest() const override;
    FieldFault CheckFields() const override {
        if (!(size.x > 0 && size.y > 0 && size.z > 0)) return {"size", "a size above 0 on every axis"};
        return {};
    }
};

}  // namespace engine
