// Whether a collider is inside a trigger is an overlap test of its own (no contact points):
// spheres, capsules, boxes and bodies of several colliders, just inside and just outside a box
// volume, square to it and at an angle.

#include "tests/engine/physics/physics_fixture.h"

namespace {

using namespace engine;
using physics_test::PhysicsTest;

class PhysTestVolumeLog : public Component {
    COMPONENT(PhysTestVolumeLog)
public:
    int enters = 0;
    int exits = 0;
    std::string lastOther;
    void OnTriggerEnter(Collider& other) override {
        ++enters;
        lastOther = other.gameObject().name();
    }
    void OnTriggerExit(Collider&) override { ++exits; }
};

}  // namespace

REFLECT(PhysTestVolumeLog)

namespace {

enum class Shape { Sphere, Capsule, LongCapsule, Box };

TEST_F(PhysicsTest, ATriggerMeetsWhatOverlapsItAndNotWhatStopsJustShort) {
    struct Case {
        const char* name;
        Shape shape;
        float volumeYaw;  // degrees
        Vec3 at;
        bool inside;
    };
    // The volume is 4 m on a side at the origin. Sphere and capsule radii are 0.5 m; the box is
    // 1 m; the long capsule lies along z, 10 m from end to end, its ends far outside the volume.
    const Case cases[] = {
        {"sphere 0.1 m in", Shape::Sphere, 0, {2.4f, 0, 0}, true},
        {"sphere 0.1 m short", Shape::Sphere, 0, {2.6f, 0, 0}, false},
        {"sphere deep inside", Shape::Sphere, 0, {0, 0.5f, 0}, true},
        {"sphere at the corner of a turned volume", Shape::Sphere, 45, {3.2f, 0, 0}, true},
        {"sphere short of the corner of a turned volume", Shape::Sphere, 45, {3.45f, 0, 0}, false},
        {"capsule 0.1 m in", Shape::Capsule, 0, {2.4f, 0, 0}, true},
        {"capsule 0.1 m short", Shape::Capsule, 0, {2.6f, 0, 0}, false},
        {"long capsule crossing an edge", Shape::LongCapsule, 0, {2.4f, 0, 0}, true},
        {"long capsule passing by", Shape::LongCapsule, 0, {2.6f, 0, 0}, false},
        {"box 0.1 m in", Shape::Box, 0, {2.4f, 0, 0}, true},
        {"box 0.1 m short", Shape::Box, 0, {2.6f, 0, 0}, false},
    };
    for (const Case& c : cases) {
        auto* volume = Box("volume", {0, 0, 0}, {4, 4, 4}, true);
        volume->transform().SetEulerAngles({0, c.volumeYaw, 0});
        auto* log = volume->AddComponent<PhysTestVolumeLog>();
        auto* mover = world.CreateObject("mover");
        mover->transform().SetPosition({40, 0, 0});
        switch (c.shape) {
            case Shape::Sphere: mover->AddComponent<SphereCollider>()->radius = 0.5f; break;
            case Shape::Capsule: mover->AddComponent<CapsuleCollider>(); break;
            case Shape::LongCapsule: {
                auto* capsule = mover->AddComponent<CapsuleCollider>();
                capsule->height = 10;
                capsule->direction = CapsuleDirection::Z;
                break;
            }
            case Shape::Box: mover->AddComponent<BoxCollider>()->size = {1, 1, 1}; break;
        }
        PhysicsStep();
        mover->transform().SetPosition(c.at);
        PhysicsStep();
        EXPECT_EQ(log->enters, c.inside ? 1 : 0) << c.name;
        mover->transform().SetPosition({40, 0, 0});
        PhysicsStep();
        EXPECT_EQ(log->exits, c.inside ? 1 : 0) << c.name;
        world.Destroy(volume);
        world.Destroy(mover);
        Step();
    }
}

TEST_F(PhysicsTest, ABodyOfSeveralCollidersEntersAVolumeByThePieceInsideIt) {
    auto* volume = Box("volume", {0, 0, 0}, {4, 4, 4}, true);
    auto* log = volume->AddComponent<PhysTestVolumeLog>();
    auto* body = world.CreateObject("body");
    body->transform().SetPosition({40, 0, 0});
    body->AddComponent<Rigidbody>()->isKinematic = true;
    for (auto [name, x] : {std::pair{"left", -4.0f}, {"right", 4.0f}}) {
        auto* piece = world.CreateObject(name, &body->transform());
        piece->transform().SetLocalPosition({x, 0, 0});
        piece->AddComponent<SphereCollider>()->radius = 0.5f;
    }
    PhysicsStep();
    body->transform().SetPosition({-3, 0, 0});  // "right" at x = 1, "left" at x = -7
    PhysicsStep(3);
    EXPECT_EQ(log->enters, 1);
    EXPECT_EQ(log->lastOther, "right");
    EXPECT_EQ(log->exits, 0);
}

}  // namespace
