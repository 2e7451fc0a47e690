#pragma once
// A hinge about `axis` through `anchor` (elbows, knees, doors); limits in degrees.

#include "engine/physics/joint.h"

namespace engine {

class HingeJoint final : public Joint {
    COMPONENT(HingeJoint)
public:
    bool useLimits = false;
    float minAngle = -90;
    float maxAngle = 90;


private:
    btTypedConstraint* Create(btRigidBody& a, btRigidBody* b, const btTransform& frameA,
                              const btTransform& frameB) const override;
};

}  // namespace engine
