// Static colliders that sit still for a long time (the step stops refreshing their bounding
// boxes) and are then moved by code, directly or through a parent: bodies, rays and triggers
// must meet them where they are now, and never where they were.

#include "tests/engine/physics/physics_fixture.h"

namespace {

using namespace engine;
using physics_test::PhysicsTest;

class PhysTestEnterCount : public Component {
    COMPONENT(PhysTestEnterCount)
public:
    int enters = 0;
    void OnTriggerEnter(Collider&) override { ++enters; }
};

}  // namespace

REFLECT(PhysTestEnterCount)

namespace {

TEST_F(PhysicsTest, SceneryMovedAfterALongRestIsMetWhereItIsNow) {
    struct Case {
        const char* name;
        bool throughParent;
    };
    for (const Case c : {Case{"moved itself", false}, Case{"moved by its parent", true}}) {
        auto* holder = world.CreateObject("holder");
        auto* shelf = Box("shelf", {0, 0, 0}, {2, 0.2f, 2});
        shelf->transform().SetParent(&holder->transform());
        PhysicsStep(200);  // four seconds of nothing touching it

        Transform& moved = c.throughParent ? holder->transform() : shelf->transform();
        moved.SetPosition({30, 0, 0});
        auto* overOld = Ball("over old place", {0, 2, 0}, 0.3f);
        auto* overNew = Ball("over new place", {30, 2, 0}, 0.3f);
        PhysicsStep(100);
        EXPECT_LT(overOld->transform().position().y, -5) << c.name;
        EXPECT_NEAR(overNew->transform().position().y, 0.1f + 0.3f, 0.05f) << c.name;

        RaycastHit hit;
        EXPECT_FALSE(physics().Raycast(Ray({0, 5, 0}, {0, -1, 0}), &hit, 10)) << c.name;
        ASSERT_TRUE(physics().Raycast(Ray({31, 5, 0}, {0, -1, 0}), &hit, 10)) << c.name;
        EXPECT_EQ(hit.collider->gameObject().name(), "shelf") << c.name;

        for (auto* o : {holder, overOld, overNew}) world.Destroy(o);
        Step();
    }
}

// The sync pass settles an untouched collider without reading its transform: each way its pose
// or layer can change after a rest must still reach the body, the parent it was last synced
// under included. Each case makes a first change, rests, then a second; the shelf must end at
// x 30 on the expected layer.
TEST_F(PhysicsTest, SceneryChangedThroughItsHierarchyOrLayerAfterARestIsMetAsItIsNow) {
    struct Objects {
        GameObject *shelf, *holder, *grand, *other;
    };
    struct Case {
        const char* name;
        int layer;
        void (*first)(Objects&);
        void (*then)(Objects&);
    };
    const Case cases[] = {
        {"its grandparent moved", 0, [](Objects&) {},
         [](Objects& o) { o.grand->transform().SetPosition({30, 0, 0}); }},
        {"put under another parent, which then moved", 0, [](Objects&) {},
         [](Objects& o) {
             o.shelf->transform().SetParent(&o.other->transform(), false);
             o.other->transform().SetPosition({30, 0, 0});
         }},
        {"put under another parent, rested, then that parent moved", 0,
         [](Objects& o) { o.shelf->transform().SetParent(&o.other->transform(), false); },
         [](Objects& o) { o.other->transform().SetPosition({30, 0, 0}); }},
        {"its layer changed, rested, then its parent moved", 9, [](Objects& o) { o.shelf->SetLayer(9); },
         [](Objects& o) { o.holder->transform().SetPosition({30, 0, 0}); }},
    };
    for (const Case& c : cases) {
        Objects o{nullptr, world.CreateObject("holder"), world.CreateObject("grand"), world.CreateObject("other")};
        o.holder->transform().SetParent(&o.grand->transform());
        o.shelf = Box("shelf", {0, 0, 0}, {2, 0.2f, 2});
        o.shelf->transform().SetParent(&o.holder->transform());
        PhysicsStep(100);
        c.first(o);
        PhysicsStep(50);
        c.then(o);
        PhysicsStep(1);

        RaycastHit hit;
        const Ray down({30.5f, 5, 0}, {0, -1, 0});
        EXPECT_FALSE(physics().Raycast(Ray({0, 5, 0}, {0, -1, 0}), &hit, 10)) << c.name;
        ASSERT_TRUE(physics().Raycast(down, &hit, 10, 1u << c.layer)) << c.name;
        EXPECT_EQ(hit.collider->gameObject().name(), "shelf") << c.name;
        if (c.layer != 0) {
            EXPECT_FALSE(physics().Raycast(down, &hit, 10, 1u)) << c.name;
        }

        for (auto* dead : {o.grand, o.other}) world.Destroy(dead);
        Step();
    }
}

TEST_F(PhysicsTest, AStillTriggerIsEnteredByABodyFallingIntoItAfterALongRest) {
    auto* volume = Box("volume", {0, 0, 0}, {4, 4, 4}, true);
    auto* log = volume->AddComponent<PhysTestEnterCount>();
    PhysicsStep(200);
    Ball("stone", {0, 6, 0}, 0.2f);
    PhysicsStep(50);
    EXPECT_EQ(log->enters, 1);
}

// A collider whose shape is edited is taken out and made again, at the end of the body list, in
// the middle of a sync pass: the colliders after it in the list must still be brought up to
// date by that same pass, before any step.
TEST_F(PhysicsTest, ARebuiltColliderLeavesTheOnesAfterItSyncedInTheSamePass) {
    // Unit boxes, so that none is made again at the first step.
    auto box = [&](const char* name, float x) {
        auto* o = world.CreateObject(name);
        o->transform().SetPosition({x, 0, 0});
        o->AddComponent<BoxCollider>();
        return o;
    };
    box("first", 0);
    auto* edited = box("edited", 10);
    auto* moved = box("moved", 20);
    PhysicsStep(2);

    edited->GetComponent<BoxCollider>()->size = {3, 1, 3};
    moved->transform().SetPosition({40, 0, 0});
    physics().SyncTransforms();

    RaycastHit hit;
    EXPECT_FALSE(physics().Raycast(Ray({20, 5, 0}, {0, -1, 0}), &hit, 10));
    ASSERT_TRUE(physics().Raycast(Ray({40, 5, 0}, {0, -1, 0}), &hit, 10));
    EXPECT_EQ(hit.collider->gameObject().name(), "moved");
    ASSERT_TRUE(physics().Raycast(Ray({11.2f, 5, 0}, {0, -1, 0}), &hit, 10));
    EXPECT_EQ(hit.collider->gameObject().name(), "edited");
}

}  // namespace
