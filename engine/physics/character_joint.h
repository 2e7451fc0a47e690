#pragma once
// A ball joint with a cone of swing and a limited twist about `axis` (shoulders, hips, neck):
// the ragdoll joint. `swingAxis` is the second axis of the joint's frame; limits in degrees.
// The twist is limited symmetrically to the larger of the two twist limits.

#include "engine/physics/joint.h"

namespace engine {

class CharacterJoint final : public Joint {
    COMPONENT(CharacterJoint)
public:
    Vec3 swingAxis{0, 1, 0};
    float lowTwistLimit = -20;
    float highTwistLimit = 70;
    float swing1Limit = 40;  // about swingAxis
    float swing2Limit = 40;  // about the third axis

    Vec3 SecondaryAxis() const override { return swingAxis; }

private:
    btTypedConstraint* Create(btRigidBody& a, btRigidBody* b, const btTransform& frameA,
                              const btTransform& frameB) const override;
};

}  // namespace engine
