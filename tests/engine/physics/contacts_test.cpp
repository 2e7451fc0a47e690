// Trigger enter and exit, once per entry and once per exit, through moving, disabling,
// deactivating and destroying; collision enter sent to both objects.

#include "tests/engine/physics/physics_fixture.h"

#include <map>

namespace {

using namespace engine;
using physics_test::PhysicsTest;

class PhysTestTriggerLog : public Component {
    COMPONENT(PhysTestTriggerLog)
public:
    int enters = 0;
    int exits = 0;
    std::string lastOther;
    void OnTriggerEnter(Collider& other) override {
        ++enters;
        lastOther = other.gameObject().name();
    }
    void OnTriggerExit(Collider& other) override {
        ++exits;
        lastOther = other.gameObject().name();
    }
};

class PhysTestCollisionLog : public Component {
    COMPONENT(PhysTestCollisionLog)
public:
    int enters = 0;
    std::string other;
    Vec3 normal{0};
    void OnCollisionEnter(const Collision& c) override {
        ++enters;
        other = c.gameObject()->name();
        if (!c.contacts.empty()) normal = c.contacts[0].normal;
    }
};

// Destroys its own object at the first thing it meets, as a bullet does.
class PhysTestOneShot : public Component {
    COMPONENT(PhysTestOneShot)
public:
    void OnTriggerEnter(Collider&) override { Destroy(&gameObject()); }
};

}  // namespace

REFLECT(PhysTestTriggerLog)
REFLECT(PhysTestCollisionLog)
REFLECT(PhysTestOneShot)

namespace {

class ContactsTest : public PhysicsTest {
protected:
    // A water volume and a soldier capsule moved by its transform (no body), as the game has them.
    void SetUp() override {
        volume = Box("volume", {0, 0, 0}, {4, 4, 4}, true);
        volumeLog = volume->AddComponent<PhysTestTriggerLog>();
        soldier = world.CreateObject("soldier");
        soldier->transform().SetPosition({10, 0, 0});
        soldier->AddComponent<CapsuleCollider>();
        soldierLog = soldier->AddComponent<PhysTestTriggerLog>();
        PhysicsStep();
    }
    void MoveSoldier(Vec3 p) {
        soldier->transform().SetPosition(p);
        PhysicsStep();
    }
    GameObject* volume = nullptr;
    GameObject* soldier = nullptr;
    PhysTestTriggerLog* volumeLog = nullptr;
    PhysTestTriggerLog* soldierLog = nullptr;
};

TEST_F(ContactsTest, EnteringAndLeavingIsReportedOnceEachToBothSides) {
    MoveSoldier({0, 0, 0});
    MoveSoldier({0.5f, 0, 0});  // still inside
    MoveSoldier({-0.5f, 0, 0});
    EXPECT_EQ(volumeLog->enters, 1);
    EXPECT_EQ(soldierLog->enters, 1);
    EXPECT_EQ(volumeLog->lastOther, "soldier");
    EXPECT_EQ(soldierLog->lastOther, "volume");
    MoveSoldier({10, 0, 0});
    EXPECT_EQ(volumeLog->exits, 1);
    EXPECT_EQ(soldierLog->exits, 1);
    MoveSoldier({0, 0, 0});
    EXPECT_EQ(volumeLog->enters, 2);
}

TEST_F(ContactsTest, LeavingByDisablingDeactivatingOrDestroyingSendsOneExit) {
    struct Case {
        const char* how;
        void (*leave)(GameObject& soldier, World& w);
        void (*back)(GameObject& soldier);
    };
    const Case cases[] = {
        {"collider disabled", [](GameObject& s, World&) { s.GetComponent<CapsuleCollider>()->SetEnabled(false); },
         [](GameObject& s) { s.GetComponent<CapsuleCollider>()->SetEnabled(true); }},
        {"object deactivated", [](GameObject& s, World&) { s.SetActive(false); }, [](GameObject& s) { s.SetActive(true); }},
        {"object destroyed", [](GameObject& s, World& w) { w.Destroy(&s); }, nullptr},
    };
    for (const Case& c : cases) {
        MoveSoldier({0, 0, 0});
        int enters = volumeLog->enters, exits = volumeLog->exits;
        c.leave(*soldier, world);
        PhysicsStep(3);
        EXPECT_EQ(volumeLog->exits, exits + 1) << c.how;
        EXPECT_EQ(volumeLog->enters, enters) << c.how;
        if (c.back) {
            c.back(*soldier);
            PhysicsStep();
            // Coming back inside is a new entry.
            EXPECT_EQ(volumeLog->enters, enters + 1) << c.how;
            MoveSoldier({10, 0, 0});
        }
    }
}

TEST_F(ContactsTest, DisablingTheTriggerItselfSendsTheExitToWhatWasInside) {
    MoveSoldier({0, 0, 0});
    volume->GetComponent<BoxCollider>()->SetEnabled(false);
    EXPECT_EQ(soldierLog->exits, 1);
    EXPECT_EQ(volumeLog->exits, 1);
    PhysicsStep(2);
    EXPECT_EQ(soldierLog->exits, 1);
}

TEST_F(ContactsTest, TheLayerMatrixKeepsPairsApart) {
    physics().SetLayerCollision(0, 5, false);
    soldier->SetLayer(5);
    MoveSoldier({0, 0, 0});
    EXPECT_EQ(volumeLog->enters, 0);
    physics().SetLayerCollision(0, 5, true);
    MoveSoldier({0.1f, 0, 0});
    EXPECT_EQ(volumeLog->enters, 1);
}

TEST_F(PhysicsTest, ABodyHittingAStaticColliderReportsTheCollisionToBoth) {
    auto* floor = Box("floor", {0, -0.5f, 0}, {10, 1, 10});
    auto* floorLog = floor->AddComponent<PhysTestCollisionLog>();
    auto* ball = Ball("ball", {0, 2, 0}, 0.5f);
    auto* ballLog = ball->AddComponent<PhysTestCollisionLog>();
    PhysicsStep(100);  // falls, bounces a little and rests: one entry
    EXPECT_EQ(ballLog->enters, 1);
    EXPECT_EQ(floorLog->enters, 1);
    EXPECT_EQ(ballLog->other, "floor");
    EXPECT_EQ(floorLog->other, "ball");
    EXPECT_NEAR(ballLog->normal.y, 1, 1e-3f);   // from the floor toward the ball
    EXPECT_NEAR(floorLog->normal.y, -1, 1e-3f);
}

// Still scenery counts as asleep, so a body asleep on it is left alone; scenery that moves, and
// a body that strikes it, must still meet the sleeping body.
TEST_F(PhysicsTest, ABodyAsleepOnStillSceneryIsMetBySceneryThatMovesAndWokenByABodyStrikingIt) {
    Box("floor", {0, -0.5f, 0}, {10, 1, 10});
    auto* door = Box("door", {3, 0.5f, 0}, {0.2f, 1, 2});
    auto* doorLog = door->AddComponent<PhysTestCollisionLog>();
    auto* ball = Ball("ball", {0, 0.5f, 0}, 0.5f);
    auto* rb = ball->GetComponent<Rigidbody>();
    PhysicsStep(200);
    ASSERT_TRUE(rb->IsSleeping());
    EXPECT_EQ(doorLog->enters, 0);

    door->transform().SetPosition({0.55f, 0.5f, 0});  // swung into the ball
    PhysicsStep();
    EXPECT_EQ(doorLog->enters, 1);
    EXPECT_EQ(doorLog->other, "ball");

    door->transform().SetPosition({3, 0.5f, 0});
    PhysicsStep(200);
    ASSERT_TRUE(rb->IsSleeping());
    const Vec3 rest = ball->transform().position();
    Ball("dropped", {0.3f, 2, 0}, 0.3f);
    PhysicsStep(30);
    EXPECT_FALSE(rb->IsSleeping());
    EXPECT_GT(Distance(ball->transform().position(), rest), 0.01f);
}

TEST_F(PhysicsTest, StaticCollidersThatNeverMoveDoNotPairWithStaticTriggers) {
    Box("ground", {0, -0.5f, 0}, {10, 1, 10});
    auto* volume = Box("volume", {0, 0, 0}, {4, 4, 4}, true);
    auto* log = volume->AddComponent<PhysTestTriggerLog>();
    PhysicsStep(5);
    EXPECT_EQ(log->enters, 0);
}

}  // namespace

namespace {

TEST_F(PhysicsTest, TheMoverEntersAndLeavesAWaterVolume) {
    Box("ground", {0, -0.5f, 0}, {40, 1, 40});
    auto* water = Box("water", {5, 1, 0}, {4, 2, 4}, true);
    auto* log = water->AddComponent<PhysTestTriggerLog>();
    auto* player = world.CreateObject("player");
    player->transform().SetPosition({0, 1, 0});
    auto* cc = player->AddComponent<CharacterController>();
    PhysicsStep();
    for (int i = 0; i < 150; ++i) {  // 3 s at 4 m/s along +x: in at x 2.5, out at x 7.5
        cc->Move(Vec3(4, -8.4f, 0) * 0.02f);
        PhysicsStep();
    }
    EXPECT_EQ(log->enters, 1);
    EXPECT_EQ(log->exits, 1);
    EXPECT_EQ(log->lastOther, "player");
}

}  // namespace

namespace {

TEST_F(PhysicsTest, WhatDestroysItselfOnAHitMeetsNothingElseLaterInTheSameFrame) {
    // Two volumes on a fast ball's path, both crossed within the fixed steps of one long
    // frame. The ball destroys itself in the first: the second must never hear of it.
    auto* first = Box("first", {0, 0, 2}, {4, 4, 1}, true);
    auto* second = Box("second", {0, 0, 5}, {4, 4, 1}, true);
    auto* firstLog = first->AddComponent<PhysTestTriggerLog>();
    auto* secondLog = second->AddComponent<PhysTestTriggerLog>();
    auto* ball = Ball("ball", {0, 0, 0}, 0.05f);
    ball->AddComponent<PhysTestOneShot>();
    auto* body = ball->GetComponent<Rigidbody>();
    body->useGravity = false;
    PhysicsStep();
    body->SetVelocity({0, 0, 60});
    Step(1, 0.2f);  // ten fixed steps in one frame, 1.2 m each
    EXPECT_EQ(firstLog->enters, 1);
    EXPECT_EQ(secondLog->enters, 0);
    EXPECT_EQ(world.Find("ball"), nullptr);
}

}  // namespace
