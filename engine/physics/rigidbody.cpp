/*
 * Passes velocities, forces and poses between game code and the Bullet body behind a component.
 * Enabling registers the component with the physics world and disabling removes it; without a
 * Bullet body, velocities come from stored copies and the pose from the transform. Continuous
 * forces gather in pending sums, while impulses go through the velocity setters at once. The hit
 * accessors at the end return null without a collider.
 */
#include "engine/physics/rigidbody.h"

#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/internal/bullet.h"

namespace engine {

using namespace physics_detail;

namespace {
// Null both for a missing body and for a Bullet object that is not a rigid body, so callers need
// one check.
btRigidBody* RigidOf(Body* b) { return b ? btRigidBody::upcast(b->object.get()) : nullptr; }
}  // namespace

Rigidbody::Rigidbody() = default;

Rigidbody::~Rigidbody() {
    // Only reached in the world while the world itself is torn down, without hooks.
    if (registered_ && physics_) physics_->impl().Forget(*this);
}

void Rigidbody::OnEnable() { world().Service<PhysicsWorld>().AddBody(*this); }

void Rigidbody::OnDisable() {
    if (physics_) physics_->RemoveBody(*this);
}

Vec3 Rigidbody::velocity() const {
    if (btRigidBody* b = RigidOf(body_)) return FromBt(b->getLinearVelocity());
    return velocity_;
}

void Rigidbody::SetVelocity(Vec3 v) {
    velocity_ = v;
    if (btRigidBody* b = RigidOf(body_)) {
        b->setLinearVelocity(ToBt(v));
        // A sleeping body would not move with its new velocity; setting zero does not wake it.
        if (v != Vec3(0)) b->activate(true);
    }
}

Vec3 Rigidbody::angularVelocity() const {
    if (btRigidBody* b = RigidOf(body_)) return FromBt(b->getAngularVelocity());
    return angularVelocity_;
}

void Rigidbody::SetAngularVelocity(Vec3 w) {
    angularVelocity_ = w;
    if (btRigidBody* b = RigidOf(body_)) {
        b->setAngularVelocity(ToBt(w));
        if (w != Vec3(0)) b->activate(true);
    }
}

void Rigidbody::AddForce(Vec3 force, ForceMode mode) {
    if (isKinematic) return;
    // The floor keeps the impulse division finite if mass was set to 0. With mass 2, an impulse of
    // 10 adds 5 to the velocity, and an acceleration of 3 gathers a force of 6.
    float m = std::max(mass, 1e-4f);
    switch (mode) {
        case ForceMode::Force: pendingForce_ += force; break;
        case ForceMode::Acceleration: pendingForce_ += force * m; break;
        case ForceMode::Impulse: SetVelocity(velocity() + force / m); break;
        case ForceMode::VelocityChange: SetVelocity(velocity() + force); break;
    }
}

void Rigidbody::AddTorque(Vec3 torque, ForceMode mode) {
    if (isKinematic) return;
    switch (mode) {
        case ForceMode::Force: pendingTorque_ += torque; break;
        case ForceMode::Acceleration: pendingTorque_ += torque * std::max(mass, 1e-4f); break;
        case ForceMode::Impulse:
        case ForceMode::VelocityChange:
            if (btRigidBody* b = RigidOf(body_)) {
                // An angular impulse becomes a spin change through the inverse inertia in world
                // axes; a velocity change is used as it is.
                btVector3 dw = mode == ForceMode::Impulse ? b->getInvInertiaTensorWorld() * ToBt(torque) : ToBt(torque);
                SetAngularVelocity(angularVelocity() + FromBt(dw));
            } else {
                SetAngularVelocity(angularVelocity() + torque);
            }
            break;
    }
}

bool Rigidbody::IsSleeping() const {
    btRigidBody* b = RigidOf(body_);
    return b && !b->isActive();
}

void Rigidbody::WakeUp() {
    if (btRigidBody* b = RigidOf(body_)) b->activate(true);
}

Vec3 Rigidbody::position() const {
    if (btRigidBody* b = RigidOf(body_)) return FromBt(b->getWorldTransform().getOrigin());
    return transform().position();
}

Quat Rigidbody::rotation() const {
    if (btRigidBody* b = RigidOf(body_)) return FromBt(b->getWorldTransform().getRotation());
    return transform().rotation();
}

// ---------------------------------------------------------------- hits

GameObject* Collision::gameObject() const { return collider ? &collider->gameObject() : nullptr; }
Transform* Collision::transform() const { return collider ? &collider->transform() : nullptr; }
Rigidbody* RaycastHit::rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }
Transform* RaycastHit::transform() const {
    if (!collider) return nullptr;
    // A hit on a child collider reports the body's object, unlike Collision::transform(), which
    // stays with the collider.
    if (Rigidbody* rb = collider->attachedRigidbody()) return &rb->transform();
    return &collider->transform();
}

}  // namespace engine

REFLECT(engine::Rigidbody,
        FIELDS(mass, drag, angularDrag, useGravity, isKinematic, freezeRotation, collisionDetection))
