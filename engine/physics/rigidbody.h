#pragma once
// A body moved by the physics world: it takes its object's colliders (and those of descendants
// without a body of their own) as its shape and writes its pose back to the transform after
// every step. A kinematic body is moved by its transform instead and pushes dynamic bodies.
//
// Fields may be written at any time; the world applies them before the next step.

#include "engine/core/component.h"

namespace engine {

enum class ForceMode {
    Force,           // newtons, spread over the next physics step
    Acceleration,    // m/s², over the next physics step, whatever the mass
    Impulse,         // N·s, at once
    VelocityChange,  // m/s, at once, whatever the mass
};
enum class CollisionDetection {
    Discrete,
    // Sweeps the body along its motion each step so that a small fast body (a bullet) cannot
    // pass through a thin wall between two steps.
    Continuous,
};

}  // namespace engine

REFLECT_ENUM(engine::ForceMode, Force, Acceleration, Impulse, VelocityChange)
REFLECT_ENUM(engine::CollisionDetection, Discrete, Continuous)

namespace engine {

class PhysicsWorld;
namespace physics_detail {
struct Body;
}

class Rigidbody final : public Component {
    COMPONENT(Rigidbody)
public:
    float mass = 1;
    float drag = 0;           // linear damping, 1/s
    float angularDrag = 0.05f;
    bool useGravity = true;
    bool isKinematic = false;
    bool freezeRotation = false;
    CollisionDetection collisionDetection = CollisionDetection::Continuous;

    Rigidbody();
    ~Rigidbody() override;

    Vec3 velocity() const;
    void SetVelocity(Vec3 v);
    // Radians per second about each world axis, as physics engines count it.
    Vec3 angularVelocity() const;
    void SetAngularVelocity(Vec3 w);
    void AddForce(Vec3 force, ForceMode mode = ForceMode::Force);
    void AddTorque(Vec3 torque, ForceMode mode = ForceMode::Force);
    void SetIsKinematic(bool on) { isKinematic = on; }
    void SetUseGravity(bool on) { useGravity = on; }
    bool IsSleeping() const;
    void WakeUp();

    // The body's pose as the physics world holds it.
    Vec3 position() const;
    Quat rotation() const;

    FieldFault CheckFields() const override {
        if (!(mass > 0)) return {"mass", "a mass above 0"};
        return {};
    }
    void OnEnable() override;
    void OnDisable() override;

    physics_detail::Body* body() const { return body_; }

private:
    friend class PhysicsWorld;
    PhysicsWorld* physics_ = nullptr;
    physics_detail::Body* body_ = nullptr;
    // Kept while the body is out of the world, and forces until the next step.
    Vec3 velocity_{0};
    Vec3 angularVelocity_{0};
    Vec3 pendingForce_{0};
    Vec3 pendingTorque_{0};
    // The settings last handed to Bullet.
    float appliedMass_ = -1;
    float appliedDrag_ = -1;
    float appliedAngularDrag_ = -1;
    bool appliedGravity_ = true;
    bool appliedKinematic_ = false;
    bool appliedFreeze_ = false;
    CollisionDetection appliedCcd_ = CollisionDetection::Discrete;
    bool registered_ = false;
};

}  // namespace engine
