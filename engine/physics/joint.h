#pragma once
// A joint holds this object's Rigidbody to `connectedBody` (or to a fixed point in the world
// when that is unset) at `anchor`, given in this object's space. The connected side's anchor is
// where that point lies on it when the joint is made. Destroying or disabling the joint, or
// either body, takes it out of the world (a joint whose connected body was destroyed stays idle).

#include "engine/core/component.h"

class btTypedConstraint;
class btRigidBody;
class btTransform;

namespace engine {

class Rigidbody;
class PhysicsWorld;

class Joint : public Component {
    COMPONENT(Joint)
public:
    Ref<Rigidbody> connectedBody;
    Vec3 anchor{0};
    Vec3 axis{1, 0, 0};
    // Whether the two joined bodies still collide with each other.
    bool enableCollision = false;

    ~Joint() override;
    // True while the constraint is in the physics world.
    bool isActive() const { return constraint_ != nullptr; }

    void OnEnable() override;
    void OnDisable() override;

    // The second axis of the joint's frame (the first is `axis`).
    virtual Vec3 SecondaryAxis() const { return vec::up; }

private:
    friend class PhysicsWorld;
    // Makes the Bullet constraint between `a` and `b` (null: the world) with the frames in
    // each; only the physics world calls it, so no library type reaches the joint's users.
    virtual btTypedConstraint* Create(btRigidBody& a, btRigidBody* b, const btTransform& frameA,
                                      const btTransform& frameB) const = 0;
    PhysicsWorld* physics_ = nullptr;
    btTypedConstraint* constraint_ = nullptr;
    btRigidBody* boundA_ = nullptr;
    btRigidBody* boundB_ = nullptr;
    bool registered_ = false;
};

}  // namespace engine
