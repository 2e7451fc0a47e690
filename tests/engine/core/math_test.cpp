// Spatial conventions: Euler angles, look rotations, interpolation, bounds.

#include "engine/math/math.h"

#include <gtest/gtest.h>

namespace {

using engine::Vec3;

// Fixes the conventions of the engine's math: angles in degrees, forward along +z, right along +x,
// up along +y, and Euler angles applied as roll, pitch and then yaw. Several tests run a table of
// inputs against known vectors or angles, and this helper compares vectors one component at a time
// within a tolerance. Rotations are mostly compared by the angle between them, since a quaternion
// and its negative are the same turn. Other tests cover clamped interpolation and boxes.
void ExpectVecNear(Vec3 a, Vec3 b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

TEST(EulerAngles, ForwardOfBasicTurns) {
    struct Case {
        Vec3 euler;
        Vec3 forward;
    } cases[] = {
        {{0, 0, 0}, {0, 0, 1}},
        {{0, 90, 0}, {1, 0, 0}},     // yaw right
        {{0, -90, 0}, {-1, 0, 0}},
        {{0, 180, 0}, {0, 0, -1}},
        {{90, 0, 0}, {0, -1, 0}},    // positive pitch looks down
        {{-90, 0, 0}, {0, 1, 0}},
        {{0, 0, 90}, {0, 0, 1}},     // roll keeps forward
    };
    for (auto& c : cases) ExpectVecNear(engine::Forward(engine::Euler(c.euler)), c.forward);
    // Roll turns right toward up.
    ExpectVecNear(engine::Right(engine::Euler(0, 0, 90)), {0, 1, 0});
}

TEST(EulerAngles, AppliedZThenXThenY) {
    // The rightmost factor acts first, so this rolls 10 about z, pitches 20 about x and then yaws
    // 30 about y. Euler takes the same angles in x, y, z order.
    engine::Quat composed = engine::AngleAxis(30, {0, 1, 0}) * engine::AngleAxis(20, {1, 0, 0}) *
                            engine::AngleAxis(10, {0, 0, 1});
    engine::Quat e = engine::Euler(20, 30, 10);
    EXPECT_NEAR(engine::Angle(composed, e), 0, 1e-3);
}

TEST(EulerAngles, RoundTripReadsBackInZeroTo360) {
    struct Case {
        Vec3 in;
        Vec3 out;
    } cases[] = {
        {{0, 0, 0}, {0, 0, 0}},
        {{10, 20, 30}, {10, 20, 30}},
        {{-10, -20, -30}, {350, 340, 330}},
        {{45, 370, 0}, {45, 10, 0}},
        {{0, 270, 0}, {0, 270, 0}},
        {{80, 120, 200}, {80, 120, 200}},
        {{89.5f, 15, 0}, {89.5f, 15, 0}},
        {{90, 30, 0}, {90, 30, 0}},     // pole: roll folds into yaw, here none
        {{-90, 45, 0}, {270, 45, 0}},
        {{100, 0, 0}, {80, 180, 180}},  // past the pole: the same rotation, read the other way
    };
    for (auto& c : cases) {
        // Angles come back wrapped, so -10 reads as 350 and 370 as 10. The rotation is compared as
        // well, because different triples can describe the same turn.
        Vec3 got = engine::ToEuler(engine::Euler(c.in));
        ExpectVecNear(got, c.out, 2e-2f);
        EXPECT_NEAR(engine::Angle(engine::Euler(got), engine::Euler(c.in)), 0, 0.05f);
        for (int i = 0; i < 3; ++i) {
            // The range is half open: a full turn has to read as 0, not 360.
            EXPECT_GE(got[i], 0.0f);
            EXPECT_LT(got[i], 360.0f);
        }
    }
}

TEST(LookRotation, FacesForwardWithUpAsCloseAsItCanBe) {
    struct Case {
        Vec3 forward;
        Vec3 up;
        Vec3 euler;
    } cases[] = {
        {{0, 0, 1}, {0, 1, 0}, {0, 0, 0}},
        {{1, 0, 0}, {0, 1, 0}, {0, 90, 0}},
        {{0, 0, -5}, {0, 1, 0}, {0, 180, 0}},
        {{0, -1, 1}, {0, 1, 0}, {45, 0, 0}},
        {{1, 0, 0}, {0, 0, 1}, {0, 90, 90}},
    };
    for (auto& c : cases) {
        engine::Quat q = engine::LookRotation(c.forward, c.up);
        // The direction passed in need not have unit length, as with {0, 0, -5}, so the expected
        // side is normalized before comparing.
        ExpectVecNear(engine::Forward(q), glm::normalize(c.forward));
        ExpectVecNear(engine::ToEuler(q), c.euler, 1e-2f);
    }
}

TEST(LookRotation, DegenerateInputsStaySane) {
    // A zero vector gives no direction to face, and the result is then no rotation at all.
    EXPECT_NEAR(engine::Angle(engine::LookRotation({0, 0, 0}), engine::Identity()), 0, 1e-4);
    // Forward parallel to up still faces forward.
    ExpectVecNear(engine::Forward(engine::LookRotation({0, 1, 0}, {0, 1, 0})), {0, 1, 0});
    ExpectVecNear(engine::Forward(engine::LookRotation({0, -3, 0})), {0, -1, 0});
}

TEST(Interpolation, ClampsAndMovesTowardWithoutOvershoot) {
    EXPECT_FLOAT_EQ(engine::Lerp(2.0f, 4.0f, 0.5f), 3.0f);
    // The fraction is clamped to 0..1, so 1.5 stops at the end value and -1 at the start value.
    EXPECT_FLOAT_EQ(engine::Lerp(2.0f, 4.0f, 1.5f), 4.0f);
    EXPECT_FLOAT_EQ(engine::Lerp(2.0f, 4.0f, -1.0f), 2.0f);
    EXPECT_FLOAT_EQ(engine::MoveTowards(0.0f, 1.0f, 0.3f), 0.3f);
    // A step larger than the remaining distance lands on the target.
    EXPECT_FLOAT_EQ(engine::MoveTowards(0.0f, 1.0f, 3.0f), 1.0f);
    EXPECT_FLOAT_EQ(engine::MoveTowards(1.0f, -1.0f, 0.5f), 0.5f);
    // The target is 5 away, so one unit along the way is (3/5, 4/5, 0).
    ExpectVecNear(engine::MoveTowards(Vec3(0), Vec3(3, 4, 0), 1), {0.6f, 0.8f, 0});
    ExpectVecNear(engine::MoveTowards(Vec3(0), Vec3(3, 4, 0), 10), {3, 4, 0});
    ExpectVecNear(engine::Lerp(Vec3(0), Vec3(2, 0, 0), 0.25f), {0.5f, 0, 0});
    EXPECT_FLOAT_EQ(engine::Clamp(5.0f, 0.0f, 1.0f), 1.0f);
    EXPECT_EQ(engine::Clamp(-5, 0, 3), 0);
    // The difference is signed and takes the short way: from 350 to 10 is +20 across the full
    // turn, and back again is -20.
    EXPECT_FLOAT_EQ(engine::DeltaAngle(350, 10), 20);
    EXPECT_FLOAT_EQ(engine::DeltaAngle(10, 350), -20);
    // Half of the 20 degree difference is added to 350. The result is not wrapped, so it is 360
    // and not 0.
    EXPECT_FLOAT_EQ(engine::LerpAngle(350, 10, 0.5f), 360);
}

TEST(Interpolation, RotationsTakeTheShorterWay) {
    engine::Quat a = engine::Euler(0, 10, 0), b = engine::Euler(0, 350, 0);
    // Yaws of 10 and 350 are 20 degrees apart through zero, so halfway is 0 and not 180.
    EXPECT_NEAR(engine::ToEuler(engine::Slerp(a, b, 0.5f)).y, 0, 1e-2);
    // Negating b leaves the rotation as it is but flips its sign, so the blend has to correct the
    // sign to stay on the short way.
    EXPECT_NEAR(engine::Angle(engine::Lerp(a, -b, 0.5f), engine::Identity()), 0, 1e-2);
    engine::Quat t = engine::RotateTowards(engine::Identity(), engine::Euler(0, 90, 0), 30);
    EXPECT_NEAR(engine::ToEuler(t).y, 30, 1e-2);
    // The limit of 100 degrees exceeds the 20 between them, so the turn ends on b.
    EXPECT_NEAR(engine::Angle(engine::RotateTowards(a, b, 100), b), 0, 1e-3);
}

TEST(Quaternion, YComponentOfAYawIsReadable) {
    // The game reads rotation.y directly: sin(yaw / 2) for a pure yaw.
    EXPECT_NEAR(engine::Euler(0, 90, 0).y, std::sin(45 * engine::kDeg2Rad), 1e-5);
    EXPECT_NEAR(engine::Euler(0, 0, 0).w, 1, 1e-6);
}

TEST(BoundsBox, ContainsClosestPointAndExtents) {
    // Takes a centre and a full size, so the extents are half of {2, 2, 4}.
    engine::Bounds b({0, 1, 0}, {2, 2, 4});
    ExpectVecNear(b.extents, {1, 1, 2});
    ExpectVecNear(b.min(), {-1, 0, -2});
    EXPECT_TRUE(b.Contains({1, 2, 2}));  // faces count as inside
    EXPECT_FALSE(b.Contains({1.01f, 1, 0}));
    ExpectVecNear(b.ClosestPoint({5, 1, 0}), {1, 1, 0});
    ExpectVecNear(b.ClosestPoint({0, 1, 0}), {0, 1, 0});
    // The nearest face is at x = 1, two units away, and the result is that distance squared.
    EXPECT_FLOAT_EQ(b.SqrDistance({3, 1, 0}), 4);
    b.Encapsulate(Vec3(0, 5, 0));
    ExpectVecNear(b.max(), {1, 5, 2});
    // This box spans x from 1 to 3 and only touches the face at x = 1, which counts as meeting.
    // The next one starts at 2.5 and misses.
    EXPECT_TRUE(b.Intersects(engine::Bounds({2, 1, 0}, {2, 2, 2})));
    EXPECT_FALSE(b.Intersects(engine::Bounds({3.5f, 1, 0}, {2, 2, 2})));
}

}  // namespace
