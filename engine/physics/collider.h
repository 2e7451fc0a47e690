#pragma once
// The base of every collider: a shape attached to a game object. A collider whose object (or an
// ancestor) carries a Rigidbody moves with that body; any other collider is static and follows
// its transform when something moves it (the landing craft and whatever rides it). Disabling
// the component, or deactivating its object, takes the collider out of the world.
//
// Contacts go to every component of the collider's object (and of its body's object when that
// is another one), disabled components included, so that a contact may enable one:
// OnTriggerEnter / OnTriggerExit for trigger colliders, OnCollisionEnter for solid ones.

#include "engine/core/component.h"

#include <memory>
#include <vector>

namespace engine {

class Rigidbody;
class PhysicsWorld;
namespace physics_detail {
struct Body;
struct ShapeData;
}  // namespace physics_detail

class Collider : public Component {
    COMPONENT(Collider)
public:
    bool isTrigger = false;
    // Offset of the shape from the object's origin, in the object's space.
    Vec3 center{0};

    Collider();
    ~Collider() override;

    // The body this collider moves with: its own object's, or the nearest ancestor's.
    Rigidbody* attachedRigidbody() const;
    // The world-space box around the shape; empty while the collider is not in the world.
    Bounds bounds() const;
    // Appends the shape's surface in world space, as triangles whose cross(b - a, c - a)
    // points out of the shape. Used to build the navigation mesh.
    virtual void AppendWorldTriangles(std::vector<Vec3>& vertices, std::vector<int>& indices) const = 0;
    // Drops the built shape so that it is made again from the fields before the next step.
    // Box, sphere and capsule notice edits of their fields by themselves; meshes and
    // terrains need this after their data changed.
    void RebuildShape();

    void OnEnable() override;
    void OnDisable() override;

    // ---- used by the physics world ----
    // The shape in Bullet's terms, scaled by `scale` (the object's lossy scale).
    virtual std::unique_ptr<physics_detail::ShapeData> BuildShape(Vec3 scale) const = 0;
    // A digest of the fields that decide the shape; a change rebuilds it.
    virtual uint64_t ShapeDigest() const = 0;
    physics_detail::ShapeData* shape() const { return shape_.get(); }
    physics_detail::Body* body() const { return body_; }
    PhysicsWorld* physics() const { return physics_; }

protected:
    Collider(const Collider&) = delete;

private:
    friend class PhysicsWorld;
    std::unique_ptr<physics_detail::ShapeData> shape_;
    PhysicsWorld* physics_ = nullptr;
    physics_detail::Body* body_ = nullptr;
    Vec3 shapeScale_{1};
    uint64_t shapeDigest_ = 0;
    bool shapeTrigger_ = false;
    // Moved by its transform since it was first added: it pairs with static triggers.
    bool moved_ = false;
    bool registered_ = false;
};

// The world pose of a collider's shape: its object's pose moved by `center`.
Vec3 ColliderWorldCenter(const Collider& c);

}  // namespace engine
