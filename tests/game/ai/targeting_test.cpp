// Choosing, measuring, facing and turning toward targets.

#include "game/ai/targeting.h"
#include "tests/support/world_fixture.h"

#include <set>

namespace {

using engine::GameObject;
using engine::Vec3;
using testing_support::WorldTest;

class TargetingTest : public WorldTest {
protected:
    // Creation order matters to the callers: it settles ties and decides which object counts as
    // the last found.
    GameObject* Tagged(const char* name, Vec3 at, const char* tag = "Enemy") {
        GameObject* o = world.CreateObject(name);
        o->SetTag(tag);
        o->transform().SetPosition(at);
        return o;
    }
};

TEST_F(TargetingTest, NearestCountsHeightAndKeepsTheFirstOnATie) {
    Tagged("far", {10, 0, 0});
    GameObject* first = Tagged("tie1", {0, 3, 4});  // 5 away, through height
    Tagged("tie2", {5, 0, 0});
    Tagged("other tag", {1, 0, 0}, "Ally");
    // The distances are 10, 5 and 5, since the root of 3 * 3 + 4 * 4 is 5. The later object at the
    // same distance must not replace the first, and the one at 1 is passed over for its tag.
    EXPECT_EQ(Targeting::FindClosest(world, Vec3(0), "Enemy"), first);
    EXPECT_EQ(Targeting::FindClosest(world, Vec3(0), "Nobody"), nullptr);
}

TEST_F(TargetingTest, NearestSeesActiveObjectsOnly) {
    GameObject* near = Tagged("near", {1, 0, 0});
    GameObject* far = Tagged("far", {9, 0, 0});
    near->SetActive(false);
    EXPECT_EQ(Targeting::FindClosest(world, Vec3(0), "Enemy"), far);
}

TEST_F(TargetingTest, RandomPickNeverReturnsTheLastFound) {
    EXPECT_EQ(Targeting::PickRandomButLast(world, "Enemy"), nullptr);
    GameObject* only = Tagged("a", {0, 0, 0});
    // A single candidate is also the last one found, yet it is returned; leaving out the last
    // applies from two candidates on.
    EXPECT_EQ(Targeting::PickRandomButLast(world, "Enemy"), only);
    GameObject* b = Tagged("b", {0, 0, 0});
    GameObject* c = Tagged("c", {0, 0, 0});
    std::set<GameObject*> seen;
    // With two possible results, 200 draws make it practically certain that both turn up.
    for (int i = 0; i < 200; ++i) seen.insert(Targeting::PickRandomButLast(world, "Enemy"));
    EXPECT_EQ(seen, (std::set<GameObject*>{only, b}));
    EXPECT_FALSE(seen.count(c));
}

TEST_F(TargetingTest, FacingIsTheCosineToThePoint) {
    GameObject* eye = world.CreateObject("eye");
    eye->transform().SetEulerAngles({0, 90, 0});  // looking along +x
    struct Case {
        Vec3 point;
        float cosine;
    } cases[] = {
        {{10, 0, 0}, 1},
        {{-10, 0, 0}, -1},
        {{0, 0, 10}, 0},
        {{10, 0, 10}, 0.70710678f},
        {{0, 0, 0}, 0},          // at the observer
        {{0.000001f, 0, 0}, 0},  // closer than the cut-off
    };
    // A point at or almost at the observer has no usable direction, so the result there is 0, the
    // same as for a point exactly to the side.
    for (auto& c : cases) EXPECT_NEAR(Targeting::Facing(eye->transform(), c.point), c.cosine, 1e-5);
}

TEST(TargetingYaw, StepsAtMostTheRateAndSnapsWithinOneStep) {
    struct Case {
        float current, target, step, expected;
    } cases[] = {
        {0, 90, 10, 10},
        {0, 270, 10, 350 - 360},  // the short way round: -10
        {350, 10, 5, 355},
        {0, 7, 10, 7},            // within one step: exactly the target
        {100, 100, 6, 100},
        {0, 180, 10, 10},         // exactly behind: the positive way
        {0, 10, 10, 10},          // a difference of exactly one step moves by the step
        {0, 90, 0, 0},            // no time, no turn
    };
    // The result is not wrapped into 0 to 360: from 0 toward 270 the difference becomes -90, and a
    // step of 10 gives -10, not 350. The comparison is on plain numbers, so the table has to hold
    // that form.
    for (auto& c : cases)
        EXPECT_NEAR(Targeting::StepYaw(c.current, c.target, c.step), c.expected, 1e-4)
            << c.current << " -> " << c.target;
}

TEST_F(TargetingTest, TurnTowardResetsPitchAndRollAndTurretTiltsAtOnce) {
    GameObject* turret = world.CreateObject("turret");
    turret->transform().SetEulerAngles({20, 0, 15});
    Vec3 aim{10, 10, 0};  // right and up: yaw 90, pitch -45
    // 80 degrees a second for half a second covers 40 of the 90 degrees. The returned rotation is
    // the full one toward the aim, not the part turned so far.
    engine::Quat facing = Targeting::TurnToward(turret->transform(), aim, 80, 0.5f);
    Vec3 e = turret->transform().eulerAngles();
    EXPECT_NEAR(e.x, 0, 1e-3);
    EXPECT_NEAR(e.y, 40, 1e-3);
    EXPECT_NEAR(e.z, 0, 1e-3);
    // Must follow TurnToward, which levels the turret. It takes the pitch from the full rotation
    // and leaves the yaw at 40; a pitch of -45 reads back as 315.
    Targeting::TiltToPitch(turret->transform(), facing);
    e = turret->transform().eulerAngles();
    EXPECT_NEAR(e.x, 315, 1e-2);
    EXPECT_NEAR(e.y, 40, 1e-2);
}

}  // namespace
