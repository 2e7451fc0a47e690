// Raycasts: the nearest hit, layer masks, maximum distance, triggers, rays from inside a
// collider, height fields; the ray through a camera's viewport point; collider bounds.

#include "tests/engine/physics/physics_fixture.h"

namespace {

using namespace engine;
using physics_test::PhysicsTest;

// Each box is 0.2 m thick, so a ray from the origin meets their front faces at 4.9, 6.9 and 9.9 m,
// not at the centres. The distances in the tests below rest on that.
class RaycastTest : public PhysicsTest {
protected:
    // Along +z from the origin: a wall on layer 8 at z 5, a trigger at z 7, a wall on layer 0 at 10.
    void SetUp() override {
        Box("near", {0, 0, 5}, {2, 2, 0.2f})->SetLayer(8);
        Box("trigger", {0, 0, 7}, {2, 2, 0.2f}, true);
        Box("far", {0, 0, 10}, {2, 2, 0.2f});
    }
    // Turns a cast along +z into the name of the object hit, with "none" for a miss, so that hits
    // and misses can share one table of expected strings.
    std::string FirstHit(float maxDistance, uint32_t mask, QueryTriggers t = QueryTriggers::Ignore) {
        RaycastHit hit;
        if (!physics().Raycast(Ray({0, 0, 0}, {0, 0, 1}), &hit, maxDistance, mask, t)) return "none";
        return hit.collider->gameObject().name();
    }
};

TEST_F(RaycastTest, MasksDistanceAndTriggersDecideWhatIsHit) {
    struct Case {
        float maxDistance;
        uint32_t mask;
        QueryTriggers triggers;
        const char* expected;
    };
    // Leaving layer 8 out of the mask removes the near wall, and the trigger then decides between
    // "trigger" and "far". The short distances bracket the front faces: 4.8 stops before 4.9 while
    // 4.95 passes it, and 9.8 stops before 9.9.
    const Case cases[] = {
        {kInfinity, LayerMask::kEverything, QueryTriggers::Ignore, "near"},
        {kInfinity, ~LayerMask::Of(8), QueryTriggers::Ignore, "far"},
        {kInfinity, ~LayerMask::Of(8), QueryTriggers::Collide, "trigger"},
        {kInfinity, LayerMask::Of(8), QueryTriggers::Ignore, "near"},
        {kInfinity, LayerMask::Of(3), QueryTriggers::Ignore, "none"},
        {4.8f, LayerMask::kEverything, QueryTriggers::Ignore, "none"},
        {4.95f, LayerMask::kEverything, QueryTriggers::Ignore, "near"},
        {9.8f, ~LayerMask::Of(8), QueryTriggers::Ignore, "none"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FirstHit(c.maxDistance, c.mask, c.triggers), c.expected) << "max " << c.maxDistance << " mask " << c.mask;
}

TEST_F(RaycastTest, AHitGivesPointNormalAndDistance) {
    RaycastHit hit;
    ASSERT_TRUE(physics().Raycast(Ray({0.5f, 0.25f, 0}, {0, 0, 1}), &hit));
    EXPECT_NEAR(hit.distance, 4.9f, 1e-3f);
    EXPECT_NEAR(hit.point.z, 4.9f, 1e-3f);
    EXPECT_NEAR(hit.point.x, 0.5f, 1e-4f);
    EXPECT_NEAR(hit.normal.z, -1, 1e-4f);
    // The walls must come back in order of distance. The trigger between them is left out, hence
    // two hits and not three.
    auto all = physics().RaycastAll(Ray({0, 0, 0}, {0, 0, 1}), kInfinity, LayerMask::kEverything);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].collider->gameObject().name(), "near");
    EXPECT_EQ(all[1].collider->gameObject().name(), "far");
}

TEST_F(RaycastTest, ARayFromInsideAColliderDoesNotHitIt) {
    RaycastHit hit;
    // The origin is the centre of the near wall, which spans z 4.9 to 5.1, so the first collider
    // the ray can enter is the far one.
    ASSERT_TRUE(physics().Raycast(Ray({0, 0, 5}, {0, 0, 1}), &hit));
    EXPECT_EQ(hit.collider->gameObject().name(), "far");
}

TEST_F(RaycastTest, AMovedColliderIsHitWhereItIsNowWithoutWaitingForAStep) {
    // No step runs between this move and the cast, so the query itself has to see the new place:
    // front face at 3 - 0.1 = 2.9.
    world.Find("near")->transform().SetPosition({0, 0, 3});
    RaycastHit hit;
    ASSERT_TRUE(physics().Raycast(Ray({0, 0, 0}, {0, 0, 1}), &hit));
    EXPECT_NEAR(hit.distance, 2.9f, 1e-3f);
}

TEST_F(PhysicsTest, RaysHitTheTerrainAtItsSampledHeight) {
    auto* o = world.CreateObject("terrain");
    o->transform().SetPosition({-10, 0, -10});
    auto* t = o->AddComponent<TerrainCollider>();
    t->samplesX = t->samplesZ = 5;
    t->size = {20, 20};
    t->heights.resize(25);
    // Rows run along z with x fastest. Five samples over 20 m stand 5 m apart and rise 1 m each,
    // so the height at world x is (x + 10) / 5: 0.5 at x -7.5, halfway between two samples.
    for (int z = 0; z < 5; ++z)
        for (int x = 0; x < 5; ++x) t->heights[static_cast<size_t>(z * 5 + x)] = static_cast<float>(x);  // a ramp up +x
    t->RebuildShape();
    PhysicsStep();
    for (float x : {-7.5f, -2.0f, 0.0f, 4.0f}) {
        RaycastHit hit;
        ASSERT_TRUE(physics().Raycast(Ray({x, 50, 1}, {0, -1, 0}), &hit)) << x;
        EXPECT_NEAR(hit.point.y, (x + 10) / 5, 1e-3f) << x;
        // The collision shape and the height lookup must agree between samples too, not just on
        // them.
        EXPECT_NEAR(hit.point.y, t->SampleHeight({x, 0, 1}), 1e-3f) << x;
        EXPECT_GT(hit.normal.y, 0.9f);
    }
}

TEST(ViewportRay, TheCentreLooksAlongForwardAndTheCornersAlongTheFrustumEdges) {
    Quat yaw = Euler(0, 90, 0);  // looking along +x
    Ray centre = ViewportPointToRay({1, 2, 3}, yaw, 60, 16.0f / 9.0f, {0.5f, 0.5f});
    EXPECT_EQ(centre.origin, Vec3(1, 2, 3));
    EXPECT_NEAR(centre.direction.x, 1, 1e-5f);
    // The field of view of 60 is vertical, so the top edge lies half of it, 30 degrees, from
    // forward.
    Ray top = ViewportPointToRay({0, 0, 0}, Identity(), 60, 1, {0.5f, 1});
    EXPECT_NEAR(Angle(top.direction, vec::forward), 30, 1e-3f);
    EXPECT_GT(top.direction.y, 0);
    Ray left = ViewportPointToRay({0, 0, 0}, Identity(), 60, 2, {0, 0.5f});
    EXPECT_LT(left.direction.x, 0);
    // Aspect widens the tangent, not the angle: at aspect 2 the side edge has tangent 2 * 0.577 =
    // 1.155, about 49 degrees and not 60.
    EXPECT_NEAR(-left.direction.x / left.direction.z, 2 * std::tan(30 * kDeg2Rad), 1e-4f);
}

TEST_F(PhysicsTest, BoundsAreTheWorldBoxOfTheShapeAndEmptyWhenDisabled) {
    auto* o = Box("box", {1, 2, 3}, {2, 4, 6});
    // Scale multiplies the collider's size: 2 * 2 gives a world width of 4, while y and z keep 4
    // and 6.
    o->transform().SetLocalScale({2, 1, 1});
    auto* box = o->GetComponent<BoxCollider>();
    PhysicsStep();
    Bounds b = box->bounds();
    EXPECT_NEAR(b.center.x, 1, 1e-4f);
    EXPECT_NEAR(b.size().x, 4, 0.01f);
    EXPECT_NEAR(b.size().y, 4, 0.01f);
    EXPECT_NEAR(b.size().z, 6, 0.01f);
    box->SetEnabled(false);
    EXPECT_EQ(box->bounds().size(), Vec3(0));
}

}  // namespace
