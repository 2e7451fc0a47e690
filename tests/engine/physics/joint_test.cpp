// Joints hold bodies together until the joint or a body goes; ragdoll limbs hang from them.

#include "tests/engine/physics/physics_fixture.h"

namespace {

using namespace engine;
using physics_test::PhysicsTest;

class JointTest : public PhysicsTest {
protected:
    // A kinematic anchor with a limb hanging 1 m to its side, joined at the anchor's centre.
    template <class J>
    J* Hang() {
        anchor = Ball("anchor", {0, 5, 0}, 0.1f);
        anchor->GetComponent<Rigidbody>()->isKinematic = true;
        limb = Ball("limb", {1, 5, 0}, 0.2f);
        auto* j = limb->AddComponent<J>();
        j->connectedBody = anchor->GetComponent<Rigidbody>();
        j->anchor = {-1, 0, 0};
        j->axis = {0, 0, 1};
        return j;
    }
    float Reach() { return Distance(limb->transform().position(), anchor->transform().position()); }
    GameObject* anchor = nullptr;
    GameObject* limb = nullptr;
};

TEST_F(JointTest, AJointedLimbSwingsOnItsAnchorAndFallsWhenTheJointGoes) {
    auto* hinge = Hang<HingeJoint>();
    PhysicsStep(100);
    EXPECT_TRUE(hinge->isActive());
    EXPECT_NEAR(Reach(), 1, 0.05f);
    EXPECT_LT(limb->transform().position().y, 4.5f);  // it swung down
    world.Destroy(hinge);
    PhysicsStep(50);
    EXPECT_GT(Reach(), 3);
}

TEST_F(JointTest, DestroyingTheConnectedBodyTakesTheJointOutOfTheWorld) {
    auto* cone = Hang<CharacterJoint>();
    PhysicsStep(10);
    EXPECT_TRUE(cone->isActive());
    world.Destroy(anchor);
    PhysicsStep(2);
    EXPECT_FALSE(cone->isActive());
    float y = limb->transform().position().y;
    PhysicsStep(25);
    EXPECT_LT(limb->transform().position().y, y - 1);
}

TEST_F(JointTest, AHingeLimitStopsTheSwing) {
    auto* hinge = Hang<HingeJoint>();
    hinge->useLimits = true;
    hinge->minAngle = -10;
    hinge->maxAngle = 10;
    hinge->SetEnabled(false);  // limits are read when the joint is made
    hinge->SetEnabled(true);
    PhysicsStep(100);
    EXPECT_GT(limb->transform().position().y, 5 - std::sin(15 * kDeg2Rad));
}

}  // namespace
