// Rigid bodies: forces, gravity, kinematic bodies, and small fast bodies that must not tunnel.

#include "tests/engine/physics/physics_fixture.h"

namespace {

using namespace engine;
using physics_test::PhysicsTest;

// Counts collisions reported to its object.
class PhysTestHitCounter : public Component {
    COMPONENT(PhysTestHitCounter)
public:
    int hits = 0;
    Vec3 firstPoint{0};
    Vec3 firstNormal{0};
    std::string otherName;
    void OnCollisionEnter(const Collision& c) override {
        // The count goes up on every call, but the details are taken from the first one alone. If
        // that one came without contacts, they keep their defaults, since a later call no longer
        // sees zero.
        if (hits++ == 0 && !c.contacts.empty()) {
            firstPoint = c.contacts[0].point;
            firstNormal = c.contacts[0].normal;
            otherName = c.gameObject()->name();
        }
    }
};

}  // namespace

REFLECT(PhysTestHitCounter)

namespace {

TEST_F(PhysicsTest, AForceActsOverOneStepAndAnImpulseAtOnce) {
    struct Case {
        ForceMode mode;
        float mass;
        Vec3 push;
        float expectedSpeed;
    };
    // 7000 N for one 0.02 s step on 1 kg: 140 m/s, the speed of the game's bullets.
    const Case cases[] = {
        {ForceMode::Force, 1, {0, 0, 7000}, 140},
        {ForceMode::Force, 2, {0, 0, 7000}, 70},
        {ForceMode::Acceleration, 2, {0, 0, 100}, 2},
        {ForceMode::Impulse, 2, {0, 0, 10}, 5},
        {ForceMode::VelocityChange, 2, {0, 0, 10}, 10},
    };
    for (const Case& c : cases) {
        auto* o = Ball("b", {0, 100, 0}, 0.1f);
        auto* rb = o->GetComponent<Rigidbody>();
        rb->mass = c.mass;
        rb->useGravity = false;
        // Force and Acceleration act through the step's 0.02 s, and mass divides Force and Impulse
        // only: 7000 / 2 * 0.02 = 70, 100 * 0.02 = 2, 10 / 2 = 5, and VelocityChange gives 10 as
        // it is.
        rb->AddForce(c.push, c.mode);
        // The second step shows that the push is used up by the first: a force that lingered would
        // double the speed.
        PhysicsStep(2);
        EXPECT_NEAR(rb->velocity().z, c.expectedSpeed, 1e-3f) << static_cast<int>(c.mode) << " mass " << c.mass;
        world.Destroy(o);
        Step();
    }
}

TEST_F(PhysicsTest, GravityPullsOnlyBodiesThatUseItAndKinematicBodiesStayPut) {
    auto* falling = Ball("falling", {0, 10, 0}, 0.5f);
    auto* floating = Ball("floating", {5, 10, 0}, 0.5f);
    floating->GetComponent<Rigidbody>()->useGravity = false;
    auto* pinned = Ball("pinned", {10, 10, 0}, 0.5f);
    pinned->GetComponent<Rigidbody>()->isKinematic = true;
    PhysicsStep(50);  // one second
    // Free fall for one second covers 4.905 m. The tolerance leaves room for integrating in steps,
    // while the two balls that must not move are compared as equal floats.
    EXPECT_NEAR(falling->transform().position().y, 10 - 0.5f * 9.81f, 0.2f);
    EXPECT_FLOAT_EQ(floating->transform().position().y, 10);
    EXPECT_FLOAT_EQ(pinned->transform().position().y, 10);
}

TEST_F(PhysicsTest, ABodyComesToRestOnTheFloorAndItsTransformFollows) {
    Box("floor", {0, -0.5f, 0}, {20, 1, 20});
    auto* ball = Ball("ball", {0, 3, 0}, 0.5f);
    PhysicsStep(150);
    // The floor's top is at y 0, so a resting ball's centre is one radius above it.
    EXPECT_NEAR(ball->transform().position().y, 0.5f, 0.05f);
    EXPECT_NEAR(ball->GetComponent<Rigidbody>()->position().y, ball->transform().position().y, 1e-5f);
}

TEST_F(PhysicsTest, SmallFastBodiesNeverPassThroughThinWalls) {
    struct Case {
        float speed;
        float wall;
    };
    // At 140 m/s a bullet covers 2.8 m in a step, and at 1000 m/s 20 m, against walls of 0.1 m or
    // less. Checking for overlap only at the end of each step would miss them.
    const Case cases[] = {{140, 0.1f}, {140, 0.05f}, {140, 0.02f}, {300, 0.1f}, {700, 0.1f}, {1000, 0.05f}};
    for (const Case& c : cases) {
        auto* wall = Box("wall", {0, 1, 10}, {4, 4, c.wall});
        auto* bullet = Ball("bullet", {0, 1, 0}, 0.01f);
        auto* counter = bullet->AddComponent<PhysTestHitCounter>();
        auto* rb = bullet->GetComponent<Rigidbody>();
        rb->useGravity = false;
        // Dividing by the step length makes one step of force yield the wanted speed on 1 kg: 140
        // / 0.02 = 7000 N.
        rb->AddForce({0, 0, c.speed / 0.02f});
        PhysicsStep(40);
        EXPECT_LT(bullet->transform().position().z, 10 + c.wall * 0.5f) << c.speed << " m/s into " << c.wall << " m";
        EXPECT_EQ(counter->hits, 1) << c.speed << " m/s into " << c.wall << " m";
        EXPECT_EQ(counter->otherName, "wall");
        // The contact lies on the face the bullet came from, z 9.95 for a 0.1 m wall, and the
        // normal points back from the wall toward the bullet.
        EXPECT_NEAR(counter->firstPoint.z, 10 - c.wall * 0.5f, 0.02f);
        EXPECT_NEAR(counter->firstNormal.z, -1, 0.01f);
        world.Destroy(wall);
        world.Destroy(bullet);
        // The next case puts its wall and bullet in the same places, so the old pair is destroyed
        // and a step run first.
        Step();
    }
}

TEST_F(PhysicsTest, MovingAKinematicBodyPushesADynamicOne) {
    auto* pusher = Box("pusher", {0, 0.5f, 0}, {1, 1, 1});
    pusher->AddComponent<Rigidbody>()->isKinematic = true;
    auto* ball = Ball("ball", {0, 0.5f, 1.2f}, 0.5f);
    ball->GetComponent<Rigidbody>()->useGravity = false;
    // The pusher's front face starts at z 0.5, 0.2 m short of the ball, and travels 25 * 0.05 =
    // 1.25 m to z 1.75. A ball of radius 0.5 kept ahead of it ends with its centre at 2.25 or
    // beyond.
    for (int i = 0; i < 25; ++i) {
        pusher->transform().Translate({0, 0, 0.05f}, true);
        PhysicsStep();
    }
    EXPECT_GT(ball->transform().position().z, 2.0f);
}

TEST_F(PhysicsTest, ChildCollidersJoinTheirAncestorsBody) {
    auto* root = world.CreateObject("root");
    root->transform().SetPosition({0, 10, 0});
    root->AddComponent<Rigidbody>()->useGravity = false;
    auto* arm = world.CreateObject("arm", &root->transform());
    arm->transform().SetLocalPosition({2, 0, 0});
    // The arm gets no body of its own, so its collider belongs to the root's, 2 m to the side of
    // the root's origin.
    arm->AddComponent<SphereCollider>()->radius = 0.5f;
    RaycastHit hit;
    ASSERT_TRUE(physics().Raycast(Ray({2, 20, 0}, {0, -1, 0}), &hit));
    EXPECT_EQ(hit.collider->gameObject().name(), "arm");
    EXPECT_EQ(hit.rigidbody(), root->GetComponent<Rigidbody>());
    // A hit on a joined collider names the child as its collider, but its body and transform are
    // the ancestor's.
    EXPECT_EQ(hit.transform(), &root->transform());
    // Losing its body, the collider stays where it is as a static one.
    world.Destroy(root->GetComponent<Rigidbody>());
    Step();
    ASSERT_TRUE(physics().Raycast(Ray({2, 20, 0}, {0, -1, 0}), &hit));
    EXPECT_EQ(hit.rigidbody(), nullptr);
}

TEST(PhysicsTeardown, AWorldEndsWithBodiesAndCollidersStillInIt) {
    // Both orders of body and collider on one object, and a collider joined from a child: the
    // world's end must not reach into objects it has already freed (shown under ASan).
    auto world = std::make_unique<World>();
    // These references outlive the world on purpose: they must turn false when their components
    // go, not dangle.
    std::vector<Ref<Rigidbody>> bodies;
    std::vector<Ref<Collider>> limbs;
    for (int i = 0; i < 4; ++i) {
        auto* o = world->CreateObject("round");
        o->transform().SetPosition({static_cast<float>(i), 1, 0});
        // Even rounds add the body before the collider and odd ones after it, so both orders are
        // present when the world ends.
        if (i % 2 == 0) o->AddComponent<Rigidbody>();
        o->AddComponent<SphereCollider>()->radius = 0.05f;
        if (i % 2 == 1) o->AddComponent<Rigidbody>();
        limbs.emplace_back(world->CreateObject("limb", &o->transform())->AddComponent<BoxCollider>());
        bodies.emplace_back(o->GetComponent<Rigidbody>());
    }
    world->Frame(0.02f);
    // Every body is in the physics world and was stepped: gravity has taken it down.
    for (auto& b : bodies) {
        ASSERT_TRUE(b);
        EXPECT_LT(b->transform().position().y, 1.0f);
    }
    // Nothing is destroyed beforehand, so the world has to take down bodies, their own colliders
    // and the joined limbs by itself.
    world.reset();
    // And everything ended with the world.
    for (auto& b : bodies) EXPECT_FALSE(b);
    for (auto& l : limbs) EXPECT_FALSE(l);
}

}  // namespace
