#include "engine/physics/joint.h"

#include "engine/physics/character_joint.h"
#include "engine/physics/hinge_joint.h"
#include "engine/physics/internal/bullet.h"
#include "engine/physics/rigidbody.h"

namespace engine {

Joint::~Joint() {
    // Only reached in the world while the world itself is torn down, without hooks.
    if (registered_ && physics_) physics_->RemoveJoint(*this);
}

void Joint::OnEnable() { world().Service<PhysicsWorld>().AddJoint(*this); }

void Joint::OnDisable() {
    if (physics_) physics_->RemoveJoint(*this);
}

btTypedConstraint* HingeJoint::Create(btRigidBody& a, btRigidBody* b, const btTransform& frameA,
                                      const btTransform& frameB) const {
    // Bullet hinges turn about the frame's z; ours about `axis`, the frame's x.
    btTransform toZ(btQuaternion(btVector3(0, 1, 0), SIMD_HALF_PI));
    btHingeConstraint* h = b ? new btHingeConstraint(a, *b, frameA * toZ, frameB * toZ)
                             : new btHingeConstraint(a, frameA * toZ);
    if (useLimits) h->setLimit(minAngle * kDeg2Rad, maxAngle * kDeg2Rad);
    return h;
}

btTypedConstraint* CharacterJoint::Create(btRigidBody& a, btRigidBody* b, const btTransform& frameA,
                                          const btTransform& frameB) const {
    btConeTwistConstraint* c = b ? new btConeTwistConstraint(a, *b, frameA, frameB)
                                 : new btConeTwistConstraint(a, frameA);
    float twist = std::max(std::abs(lowTwistLimit), std::abs(highTwistLimit));
    // Bullet's first swing span turns about the frame's z, its second about y.
    c->setLimit(swing2Limit * kDeg2Rad, swing1Limit * kDeg2Rad, twist * kDeg2Rad);
    return c;
}

}  // namespace engine

REFLECT(engine::Joint, FIELDS(connectedBody, anchor, axis, enableCollision))
REFLECT_DERIVED(engine::HingeJoint, engine::Joint, FIELDS(useLimits, minAngle, maxAngle))
REFLECT_DERIVED(engine::CharacterJoint, engine::Joint,
                FIELDS(swingAxis, lowTwistLimit, highTwistLimit, swing1Limit, swing2Limit))
