// Clocks and the seeded generator.

#include "tests/support/world_fixture.h"

#include <set>

namespace {

using testing_support::WorldTest;

// Checks time keeping and random numbers: first a bare Clock advanced by hand, then a component
// counting fixed updates in a stepped world, then Rng objects with fixed seeds. The expected
// totals follow from the sequence of advances, so the order of calls within a test matters.
TEST(Clock, LongFramesAreClampedAndTimeScaleScalesGameTimeOnly) {
    engine::Clock c;
    c.Advance(1.0f);
    EXPECT_FLOAT_EQ(c.deltaTime, 1.0f / 3.0f);
    EXPECT_FLOAT_EQ(c.unscaledDeltaTime, 1.0f);
    c.timeScale = 0.5f;
    c.Advance(0.1f);
    EXPECT_FLOAT_EQ(c.deltaTime, 0.05f);
    c.timeScale = 0;
    c.Advance(0.1f);
    EXPECT_FLOAT_EQ(c.deltaTime, 0);
    // Game time adds the clamped third, 0.1 s at half speed and nothing while frozen; unscaled
    // time adds 1, 0.1 and 0.1.
    EXPECT_NEAR(c.time, 1.0 / 3 + 0.05, 1e-6);
    EXPECT_NEAR(c.unscaledTime, 1.2, 1e-6);
    c.Advance(-1.0f);  // a clock going backwards never moves time back
    EXPECT_NEAR(c.unscaledTime, 1.2, 1e-6);
}

class CoreFixedCounter : public engine::Component {
    COMPONENT(CoreFixedCounter)
public:
    int fixed = 0;
    float seenDelta = 0;
    void FixedUpdate() override {
        ++fixed;
        // Read inside the fixed step, where the delta must be the step's 0.02 s and not the
        // frame's.
        seenDelta = engine::Time::deltaTime();
    }
};

}  // namespace

REFLECT(CoreFixedCounter)

namespace {

class FixedStepTest : public WorldTest {};

TEST_F(FixedStepTest, RunsAtFiftyHertzOfGameTimeAndStopsWhenFrozen) {
    auto* c = world.CreateObject("F")->AddComponent<CoreFixedCounter>();
    Step();  // Start
    // Drops any fixed steps taken during the starting frame, so that the count covers just the
    // second that follows.
    c->fixed = 0;
    StepSeconds(1.0f);
    EXPECT_NEAR(c->fixed, 50, 1);
    EXPECT_FLOAT_EQ(c->seenDelta, 0.02f);
    world.time.timeScale = 0;
    c->fixed = 0;
    StepSeconds(1.0f);
    EXPECT_EQ(c->fixed, 0);
    world.time.timeScale = 2;
    StepSeconds(1.0f);
    // At double speed one second holds 2 s of game time, so 100 steps. The count was still 0 from
    // the frozen second.
    EXPECT_NEAR(c->fixed, 100, 1);
}

TEST(SeededRandom, IntegerRangesExcludeTheUpperBoundAndFloatRangesIncludeBoth) {
    engine::Rng r(42);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        int v = r.Range(0, 3);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 3);
        seen.insert(v);
    }
    EXPECT_EQ(seen, (std::set<int>{0, 1, 2}));
    EXPECT_EQ(r.Range(5, 5), 5);
    // Equal or reversed bounds give back the first argument.
    EXPECT_EQ(r.Range(5, 2), 5);
    EXPECT_EQ(r.Range(-3, -2), -3);
    for (int i = 0; i < 2000; ++i) {
        float f = r.Range(-1.0f, 1.0f);
        ASSERT_GE(f, -1.0f);
        ASSERT_LE(f, 1.0f);
        engine::Vec2 p = r.insideUnitCircle();
        ASSERT_LE(glm::dot(p, p), 1.0f);
    }
}

TEST(SeededRandom, SameSeedSameSequence) {
    engine::Rng a(7), b(7), c(8);
    bool differs = false;
    for (int i = 0; i < 100; ++i) {
        uint32_t x = a.NextU32();
        EXPECT_EQ(x, b.NextU32());
        differs |= x != c.NextU32();
    }
    // One differing draw in the hundred is enough; single draws from two seeds may coincide.
    EXPECT_TRUE(differs);
}

}  // namespace
