// The character mover: sliding along walls, steps, slopes, the grounded flag, enabling and
// disabling, riding a moving parent and leaving it.

#include "tests/engine/physics/physics_fixture.h"

namespace {

using namespace engine;
using physics_test::PhysicsTest;

// Walks its controller like the player does: a constant speed and a downward pull, each step.
class PhysTestWalker : public Component {
    COMPONENT(PhysTestWalker)
public:
    Vec3 speed{0};
    void FixedUpdate() override {
        if (auto* cc = GetComponent<CharacterController>()) cc->Move((speed + Vec3(0, -8.4f, 0)) * Time::deltaTime());
    }
};

}  // namespace

REFLECT(PhysTestWalker)

namespace {

class MoverTest : public PhysicsTest {
protected:
    void SetUp() override { Box("ground", {0, -0.5f, 0}, {100, 1, 100}); }
    // A 2 m capsule standing at `feet` (its object's origin is its centre).
    GameObject* Walker(Vec3 feet, Vec3 speed) {
        auto* o = world.CreateObject("walker");
        o->transform().SetPosition(feet + Vec3(0, 1, 0));
        o->AddComponent<CharacterController>();
        o->AddComponent<PhysTestWalker>()->speed = speed;
        return o;
    }
    Vec3 Feet(GameObject* o) { return o->transform().position() - Vec3(0, 1, 0); }
};

TEST_F(MoverTest, StandsOnTheGroundAndIsGrounded) {
    auto* w = Walker({0, 0.5f, 0}, {0, 0, 0});
    PhysicsStep(30);
    EXPECT_NEAR(Feet(w).y, 0, 0.05f);
    EXPECT_TRUE(w->GetComponent<CharacterController>()->isGrounded());
}

TEST_F(MoverTest, SlidesAlongAWallItWalksIntoAtAnAngle) {
    Box("wall", {0, 1, 3}, {20, 2, 0.2f});
    auto* w = Walker({0, 0, 0}, {2, 0, 4});  // toward the wall and along it
    PhysicsStep(100);                        // two seconds
    Vec3 f = Feet(w);
    EXPECT_LT(f.z, 3 - 0.1f - 0.45f);        // never through the wall
    EXPECT_GT(f.z, 3 - 0.1f - 0.6f);         // but pressed against it
    EXPECT_GT(f.x, 3.5f);                     // and still moving along it
    EXPECT_TRUE(w->GetComponent<CharacterController>()->collisionFlags() & CollidedSides);
}

TEST_F(MoverTest, ClimbsAStepBelowItsOffsetAndNotOneAbove) {
    struct Case {
        float stepHeight;
        bool climbs;
    };
    const Case cases[] = {{0.1f, true}, {0.25f, true}, {0.45f, false}, {0.8f, false}};
    for (const Case& c : cases) {
        auto* step = Box("step", {0, c.stepHeight * 0.5f, 5}, {4, c.stepHeight, 6});  // z 2 to 8
        auto* w = Walker({0, 0, 0}, {0, 0, 3});
        PhysicsStep(75);
        Vec3 f = Feet(w);
        if (c.climbs) {
            EXPECT_GT(f.z, 2.5f) << c.stepHeight;
            EXPECT_NEAR(f.y, c.stepHeight, 0.05f) << c.stepHeight;
        } else {
            EXPECT_LT(f.z, 2.0f - 0.45f) << c.stepHeight;
            EXPECT_NEAR(f.y, 0, 0.05f) << c.stepHeight;
        }
        world.Destroy(step);
        world.Destroy(w);
        Step();
    }
}

TEST_F(MoverTest, WalksUpSlopesWithinItsLimitAndNotSteeperOnes) {
    struct Case {
        float degrees;
        bool climbs;
    };
    const Case cases[] = {{20, true}, {35, true}, {55, false}, {70, false}};
    for (const Case& c : cases) {
        // A long slab tilted about x, its low edge buried at z 2.
        auto* ramp = world.CreateObject("ramp");
        float len = 10;
        float a = c.degrees * kDeg2Rad;
        ramp->transform().SetPosition({0, std::sin(a) * len * 0.5f - 0.5f * std::cos(a), 2 + std::cos(a) * len * 0.5f});
        ramp->transform().SetRotation(Euler(-c.degrees, 0, 0));
        ramp->AddComponent<BoxCollider>()->size = {6, 1, len};
        auto* w = Walker({0, 0, 0}, {0, 0, 3});
        PhysicsStep(100);
        Vec3 f = Feet(w);
        if (c.climbs)
            EXPECT_GT(f.y, 1.5f) << c.degrees;
        else
            EXPECT_LT(f.y, 0.6f) << c.degrees;
        world.Destroy(ramp);
        world.Destroy(w);
        Step();
    }
}

TEST_F(MoverTest, FallsWhenNothingIsBelowAndIsNotGroundedInTheAir) {
    auto* w = Walker({0, 5, 0}, {0, 0, 0});
    PhysicsStep(5);
    auto* cc = w->GetComponent<CharacterController>();
    EXPECT_FALSE(cc->isGrounded());
    EXPECT_LT(Feet(w).y, 5);
    PhysicsStep(50);
    EXPECT_TRUE(cc->isGrounded());
}

TEST_F(MoverTest, ADisabledMoverNeitherMovesNorBlocksRays) {
    auto* w = Walker({0, 0, 0}, {0, 0, 3});
    auto* cc = w->GetComponent<CharacterController>();
    PhysicsStep();
    RaycastHit hit;
    ASSERT_TRUE(physics().Raycast(Ray({0, 1, -5}, {0, 0, 1}), &hit));
    EXPECT_EQ(hit.collider, cc);
    cc->SetEnabled(false);
    Vec3 before = w->transform().position();
    PhysicsStep(10);
    EXPECT_EQ(w->transform().position(), before);
    EXPECT_FALSE(physics().Raycast(Ray({0, 1, -5}, {0, 0, 1}), &hit, 20));
}

TEST_F(MoverTest, RidesAMovingParentWithoutFallingThroughOrBeingLeftBehind) {
    // A craft with a deck and walls, moving forward and bobbing up and down.
    auto* craft = world.CreateObject("craft");
    craft->transform().SetPosition({0, 2, 0});
    auto* deck = world.CreateObject("deck", &craft->transform());
    deck->AddComponent<BoxCollider>()->size = {4, 0.2f, 8};
    auto* w = Walker({0, 2.1f, 0}, {0, 0, 0});
    w->transform().SetParent(&craft->transform());
    for (int i = 0; i < 300; ++i) {
        float t = static_cast<float>(i) * kDt;
        craft->transform().SetPosition({0, 2 + 0.5f * std::sin(t * 2), t * 8});  // 8 m/s forward
        Step();
        Vec3 local = w->transform().localPosition() - Vec3(0, 1, 0);
        ASSERT_NEAR(local.y, 0.1f, 0.06f) << "frame " << i;
        ASSERT_NEAR(local.z, 0, 0.05f) << "frame " << i;
    }
}

TEST_F(MoverTest, LeavingTheCraftItRidesKeepsItWhereItStands) {
    // The craft stopped far from the origin, turned; the rider is thrown out (detached) while
    // still standing on its deck.
    auto* craft = world.CreateObject("craft");
    craft->transform().SetPositionAndRotation({60, 2, 40}, Euler(0, 270, 0));
    auto* deck = world.CreateObject("deck", &craft->transform());
    deck->AddComponent<BoxCollider>()->size = {4, 0.2f, 8};
    auto* w = Walker({0, 0, 0}, {0, 0, 0});
    w->transform().SetParent(&craft->transform(), false);
    w->transform().SetLocalPosition({0, 1.1f, -3});
    Step(20);
    const Vec3 before = w->transform().position();
    ASSERT_NEAR(before.x, 63, 0.05f);
    w->transform().SetParent(nullptr);
    Step(20);
    const Vec3 after = w->transform().position();
    EXPECT_NEAR(after.x, before.x, 0.01f);
    EXPECT_NEAR(after.y, before.y, 0.05f);
    EXPECT_NEAR(after.z, before.z, 0.01f);
}

TEST_F(MoverTest, StandingOnAMovingColliderThatIsNotItsParentCarriesIt) {
    auto* lift = Box("lift", {0, 0.1f, 0}, {3, 0.2f, 3});
    auto* w = Walker({0, 0.2f, 0}, {0, 0, 0});
    PhysicsStep(5);
    for (int i = 0; i < 50; ++i) {
        lift->transform().Translate({0.04f, 0, 0}, true);
        PhysicsStep();
    }
    EXPECT_NEAR(w->transform().position().x, 2, 0.05f);
    EXPECT_NEAR(Feet(w).y, 0.2f, 0.05f);
}

}  // namespace
