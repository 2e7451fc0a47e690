// The shared screen and sound fades: linear in game time, exact at the goal, standing still
// while the game is paused, and overlapping fades where the one that ends last decides.

#include "game/frontend/fade.h"

#include "engine/audio/audio_listener.h"
#include "tests/support/world_fixture.h"

namespace {

// The fades live in static state (Fade::alphaVal and the listener's volume), so the tests set
// their starting values themselves where they need them. The component created here serves only to
// run the coroutines; the results are read from the statics.
class FadeTest : public testing_support::WorldTest {
protected:
    Fade* host = world.CreateObject("Fade")->AddComponent<Fade>();
};

TEST_F(FadeTest, ASceneWithAFadeBeginsBlackAndSilent) {
    EXPECT_EQ(Fade::alphaVal, 1);
    EXPECT_EQ(engine::AudioListener::volume(), 0);
}

TEST_F(FadeTest, TheScreenFadeIsLinearAndLandsExactlyOnItsGoal) {
    struct Case {
        const char* what;
        // `speed` is a duration in seconds, not a rate. From 0 to 0.5 with speed 0.5, 15 frames of
        // 1/60 s make 0.25 s, half the fade, hence 0.25.
        float from, goal, speed;
        float dt;
        int frames;   // frames stepped before `midway` is read
        float midway;
    } cases[] = {
        {"half way to 0.5 after a quarter second", 0, 0.5f, 0.5f, 1 / 60.0f, 15, 0.25f},
        {"speed 0 sets the goal at the first step", 0.3f, 1, 0, 1 / 60.0f, 0, 1},
        {"a frame longer than the fade ends it with the goal", 0, 1, 0.1f, 0.3f, 1, 1},
        {"downwards", 1, 0, 2, 1 / 60.0f, 60, 0.5f},
    };
    for (auto& c : cases) {
        Fade::alphaVal = c.from;
        host->StartCoroutine(Fade::FadeScreen(c.goal, c.speed));
        // With 0 frames this steps nothing, so the speed 0 case needs StartCoroutine itself to run
        // the fade's first stretch.
        Step(c.frames, c.dt);
        EXPECT_NEAR(Fade::alphaVal, c.midway, 0.01f) << c.what;
        StepSeconds(c.speed + 0.1f);
        EXPECT_EQ(Fade::alphaVal, c.goal) << c.what;
    }
}

TEST_F(FadeTest, OfTwoOverlappingFadesTheOneThatEndsLastDecides) {
    struct Case {
        const char* what;
        float secondGoal, secondSpeed;
        float final;
    } cases[] = {
        {"the later one ends last", 0, 2, 0},
        {"the earlier one ends last", 0, 0.2f, 1},
    };
    for (auto& c : cases) {
        Fade::alphaVal = 0;
        host->StartCoroutine(Fade::FadeScreen(1, 1));
        StepSeconds(0.5f);
        float reached = Fade::alphaVal;
        host->StartCoroutine(Fade::FadeScreen(c.secondGoal, c.secondSpeed));
        // The second fade starts where the first had got to.
        EXPECT_EQ(Fade::alphaVal, reached) << c.what;
        // Long enough for both fades. The first ends at 1 s; the second, begun at 0.5 s, ends at
        // 2.5 s in the first case and at 0.7 s in the second.
        StepSeconds(3);
        EXPECT_EQ(Fade::alphaVal, c.final) << c.what;
    }
}

TEST_F(FadeTest, TheSoundFadeMovesTheMasterVolumeAndBothStandStillWhilePaused) {
    Fade::alphaVal = 1;
    engine::AudioListener::SetVolume(0);
    host->StartCoroutine(Fade::FadeScreen(0, 2));
    host->StartCoroutine(Fade::FadeAudio(1, 2));
    StepSeconds(1);
    EXPECT_NEAR(Fade::alphaVal, 0.5f, 0.01f);
    EXPECT_NEAR(engine::AudioListener::volume(), 0.5f, 0.01f);
    engine::Time::SetTimeScale(0);
    // Three seconds would finish either fade if it ran on unscaled time; one second of each is
    // left for the step below.
    StepSeconds(3);
    EXPECT_NEAR(Fade::alphaVal, 0.5f, 0.01f);
    EXPECT_NEAR(engine::AudioListener::volume(), 0.5f, 0.01f);
    engine::Time::SetTimeScale(1);
    StepSeconds(1.1f);
    EXPECT_EQ(Fade::alphaVal, 0);
    EXPECT_EQ(engine::AudioListener::volume(), 1);
}

}  // namespace
