// Timed sequences: waits in game and unscaled time, nesting, stopping, and their lifetime.

#include "tests/support/world_fixture.h"

#include <string>
#include <vector>

namespace {

// Runs coroutines on a test component and checks when each step happens. The component's methods
// append words to steps as they pass their waits. A test starts one through StartCoroutine,
// advances the world by frames or seconds, then compares the log, the tweened value or the world's
// count of running routines. Starting runs the body up to its first wait, so the first entry is
// there before any frame is stepped. The later tests end routines by handle, from inside, and
// through the objects they depend on.
class CoreRoutineHost : public engine::Component {
    COMPONENT(CoreRoutineHost)
public:
    std::vector<std::string> steps;
    float value = 0;

    engine::Routine Waits(float seconds, bool realtime) {
        steps.push_back("begin");
        if (realtime)
            co_await engine::WaitRealtime(seconds);
        else
            co_await engine::WaitSeconds(seconds);
        steps.push_back("end");
    }

    engine::Routine CountFrames(int n) {
        for (int i = 0; i < n; ++i) {
            steps.push_back("frame" + std::to_string(world().time.frameCount));
            co_await engine::NextFrame();
        }
    }

    // The linear tween every fade uses: start value at the first step, clamp, land on the goal.
    engine::Routine Tween(float& v, float goal, float duration) {
        // v is a reference held across the waits, so the float it names must outlive the routine;
        // the tests pass the host's own value.
        float start = v;
        float elapsed = 0;
        while (elapsed < duration) {
            elapsed += engine::Time::deltaTime();
            v = engine::Lerp(start, goal, elapsed / duration);
            co_await engine::NextFrame();
        }
        // The last sample need not fall exactly on the duration, so the goal is assigned outright.
        // A duration of 0 skips the loop and still lands here.
        v = goal;
    }

    engine::Routine Nested() {
        steps.push_back("outer");
        co_await Tween(value, 1.0f, 0.1f);
        steps.push_back("after tween");
        co_await engine::WaitSeconds(0.05f);
        steps.push_back("done");
    }

    engine::Routine StopsItself() {
        steps.push_back("a");
        co_await engine::NextFrame();
        // Called while this routine is itself running, so the stop must not cut the step short;
        // "never" would show that it had no effect.
        StopAllCoroutines();
        steps.push_back("b");  // the current step runs to its next wait
        co_await engine::NextFrame();
        steps.push_back("never");
    }
};

}  // namespace

REFLECT(CoreRoutineHost)

namespace {

using testing_support::WorldTest;

class RoutineTest : public WorldTest {
protected:
    CoreRoutineHost* host = nullptr;
    void SetUp() override { host = world.CreateObject("Host")->AddComponent<CoreRoutineHost>(); }
};

TEST_F(RoutineTest, FirstStepRunsAtOnce) {
    host->StartCoroutine(host->Waits(1, false));
    EXPECT_EQ(host->steps, (std::vector<std::string>{"begin"}));
}

struct WaitCase {
    const char* name;
    bool realtime;
    float timeScale;
    float seconds;
    float stepFor;
    bool ended;
};

class RoutineWaitTest : public RoutineTest, public ::testing::WithParamInterface<WaitCase> {};

// Waits logs "begin" and "end", so two entries mean that the wait is over. stepFor is unscaled
// time: at half speed 1.5 s gives 0.75 s of game time, short of 1 s, while 2.05 s gives 1.025 s.
TEST_P(RoutineWaitTest, EndsWhenItsClockHasRun) {
    const WaitCase& c = GetParam();
    world.time.timeScale = c.timeScale;
    host->StartCoroutine(host->Waits(c.seconds, c.realtime));
    StepSeconds(c.stepFor);
    EXPECT_EQ(host->steps.size() == 2, c.ended);
}

INSTANTIATE_TEST_SUITE_P(
    Waits, RoutineWaitTest,
    ::testing::Values(WaitCase{"GameTimeNotYet", false, 1, 1.0f, 0.9f, false},
                      WaitCase{"GameTimeOver", false, 1, 1.0f, 1.05f, true},
                      WaitCase{"GameTimeHalfSpeed", false, 0.5f, 1.0f, 1.5f, false},
                      WaitCase{"GameTimeHalfSpeedOver", false, 0.5f, 1.0f, 2.05f, true},
                      WaitCase{"GameTimeFrozen", false, 0, 0.1f, 5.0f, false},
                      WaitCase{"RealtimeWhileFrozen", true, 0, 1.0f, 1.05f, true},
                      WaitCase{"RealtimeNotYet", true, 0, 1.0f, 0.9f, false},
                      WaitCase{"ZeroWaitsOneFrame", false, 1, 0.0f, 1.0f / 60, true}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(RoutineTest, AWaitThatEndsOnAFrameEndsOnThatFrame) {
    // Five float frames of 0.02 s sum to a hair under 0.1 s.
    host->StartCoroutine(host->Waits(0.1f, false));
    // Four frames make 0.08 s, so the wait must still hold; the fifth must end it despite the
    // rounding, not leave it to a sixth.
    Step(4, 1.0f / 50);
    EXPECT_EQ(host->steps.size(), 1u);
    Step(1, 1.0f / 50);
    EXPECT_EQ(host->steps.size(), 2u);
}

TEST_F(RoutineTest, ZeroWaitNeverResumesInTheSameFrame) {
    host->StartCoroutine(host->Waits(0, false));
    EXPECT_EQ(host->steps.size(), 1u);
}

TEST_F(RoutineTest, NextFrameResumesOncePerFrame) {
    Step();  // frame 1
    host->StartCoroutine(host->CountFrames(3));
    // Starting logs frame1, the next two frames log frame2 and frame3, and the third ends the loop
    // without an entry.
    Step(3);
    EXPECT_EQ(host->steps, (std::vector<std::string>{"frame1", "frame2", "frame3"}));
}

TEST_F(RoutineTest, NestedRoutineRunsToItsEndInsideTheOuterOne) {
    host->StartCoroutine(host->Nested());
    EXPECT_EQ(host->steps, (std::vector<std::string>{"outer"}));
    // 0.12 s covers the 0.1 s tween but not the 0.05 s wait after it, so the log stops between the
    // two.
    StepSeconds(0.12f);
    EXPECT_FLOAT_EQ(host->value, 1.0f);
    EXPECT_EQ(host->steps.back(), "after tween");
    StepSeconds(0.1f);
    EXPECT_EQ(host->steps.back(), "done");
}

TEST_F(RoutineTest, TweenLandsExactlyOnTheGoalAndMovesLinearly) {
    host->value = 2;
    host->StartCoroutine(host->Tween(host->value, 4, 1.0f));
    StepSeconds(0.5f);
    // The value moves 2 units per second, so the tolerance of 0.05 allows 0.025 s of frame
    // rounding.
    EXPECT_NEAR(host->value, 3.0f, 0.05f);
    StepSeconds(0.6f);
    EXPECT_EQ(host->value, 4.0f);
}

TEST_F(RoutineTest, StoppedByHandleAndByStopAll) {
    auto a = host->StartCoroutine(host->Waits(0.1f, false));
    host->StartCoroutine(host->Waits(0.1f, false));
    EXPECT_TRUE(a.running());
    host->StopCoroutine(a);
    EXPECT_FALSE(a.running());
    StepSeconds(0.2f);
    // Both routines began, but the single "end" belongs to the second one; the first was stopped
    // by its handle.
    EXPECT_EQ(host->steps, (std::vector<std::string>{"begin", "begin", "end"}));
    host->steps.clear();
    host->StartCoroutine(host->Waits(0.1f, false));
    host->StopAllCoroutines();
    StepSeconds(0.2f);
    EXPECT_EQ(host->steps, (std::vector<std::string>{"begin"}));
}

TEST_F(RoutineTest, StopAllFromInsideFinishesTheCurrentStepOnly) {
    host->StartCoroutine(host->StopsItself());
    Step(3);
    EXPECT_EQ(host->steps, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(world.runningRoutines(), 0u);
}

TEST_F(RoutineTest, DisablingTheComponentDoesNotStopIt) {
    host->StartCoroutine(host->Waits(0.1f, false));
    host->SetEnabled(false);
    StepSeconds(0.2f);
    EXPECT_EQ(host->steps.back(), "end");
}

TEST_F(RoutineTest, DeactivatingOrDestroyingTheObjectStopsIt) {
    host->StartCoroutine(host->Waits(0.1f, false));
    host->gameObject().SetActive(false);
    // Reactivating at once shows that the routine was ended, not paused: no "end" follows.
    host->gameObject().SetActive(true);
    StepSeconds(0.2f);
    EXPECT_EQ(host->steps, (std::vector<std::string>{"begin"}));

    host->StartCoroutine(host->Waits(0.1f, false));
    world.Destroy(&host->gameObject());
    StepSeconds(0.2f);
    // The host went with its object, so the check asks the world and no longer reads host->steps.
    EXPECT_EQ(world.runningRoutines(), 0u);
}

TEST_F(RoutineTest, RunByAnotherComponentEndsWithEitherObject) {
    auto* runner = world.CreateObject("Runner")->AddComponent<CoreRoutineHost>();
    // The routine is host's method but runs on runner: destroying host (its owner) ends it.
    runner->StartCoroutine(host->Waits(0.1f, false));
    world.Destroy(&host->gameObject());
    StepSeconds(0.2f);
    EXPECT_EQ(world.runningRoutines(), 0u);

    auto* owner = world.CreateObject("Owner")->AddComponent<CoreRoutineHost>();
    runner->StartCoroutine(owner->Waits(0.1f, false));
    runner->gameObject().SetActive(false);  // the runner's object goes: ends too
    StepSeconds(0.2f);
    EXPECT_EQ(owner->steps, (std::vector<std::string>{"begin"}));
}

TEST_F(RoutineTest, StartingOnAnInactiveObjectIsRefused) {
    testing_support::LogCapture logs;
    host->gameObject().SetActive(false);
    auto h = host->StartCoroutine(host->Waits(0.1f, false));
    EXPECT_FALSE(h.running());
    // Calling Waits only creates the routine; its body has not run, so a refused start leaves no
    // "begin".
    EXPECT_TRUE(host->steps.empty());
    EXPECT_TRUE(logs.Contains("inactive"));
}

}  // namespace
