// The virtual stick and the look drag: which half a touch claims, the knob's square, the dead
// zone and the corner factor, lifting the finger, look drags restarting from the angles at
// touch-down, the yaw clamp and a look sensitivity of 0; and PlayerFollow.

#include "tests/game/player/player_fixture.h"

#include "game/player/player_follow.h"

#include <cmath>

namespace {

using engine::Vec2;
using player_test::PlayerTest;

class PlayerMovementTest : public PlayerTest {
protected:
    // The stick base goes down at (400, 300) in touch coordinates.
    static constexpr Vec2 kBase{400, 300};
    void HoldStick(Vec2 offset) {
        Down(3, kBase);
        Step(3);  // a frame may run no physics step: make sure one has seen the touch begin
        Move(3, kBase + offset);
        Step(3);
    }
};

TEST_F(PlayerMovementTest, ATouchOnTheMiddleColumnClaimsNeitherSlot) {
    MakePlayer(1920, 1080);
    Down(3, {960, 500});
    Step(2);
    EXPECT_EQ(player->stickFinger(), 20);
    EXPECT_EQ(player->viewFinger(), 20);
    Down(4, {961, 500});
    Down(5, {959, 500});
    Step(2);
    EXPECT_EQ(player->viewFinger(), 4);
    EXPECT_EQ(player->stickFinger(), 5);
}

TEST_F(PlayerMovementTest, TheStickGivesSpeedOutsideItsDeadZoneAndLessInTheCorner) {
    // At 1920 × 1080 the base is 216 pixels: its half size h is 108.
    constexpr float h = 108;
    struct Case {
        Vec2 offset;       // finger from where it went down, touch coordinates (up is +y)
        float side, forward;
    } cases[] = {
        {{21, 21}, 0, 0},                        // within a fifth of h in each axis: nothing
        {{22, 0}, 22 / h * 5, 0},                // just past the dead zone
        {{0, -0.5f * h}, 0, -2.5f},              // back at half speed
        {{-3 * h, 0}, -5, 0},                    // far beyond the base: the knob stays on its edge
        {{2 * h, 2 * h}, 5, 5},                  // the corner: full per-axis speeds...
    };
    for (const Case& c : cases) {
        MakePlayer(1920, 1080);
        HoldStick(c.offset);
        EXPECT_NEAR(player->stickSpeed().x, c.side, 1e-4) << c.offset.x << "," << c.offset.y;
        EXPECT_NEAR(player->stickSpeed().y, c.forward, 1e-4) << c.offset.x << "," << c.offset.y;
        Vec2 knob = player->stickKnob(), base = player->stickBase();
        EXPECT_LE(std::fabs(knob.x - base.x), h) << c.offset.x;
        EXPECT_LE(std::fabs(knob.y - base.y), h) << c.offset.y;
        // ...of which the corner moves 0.7, the downward pull included.
        engine::Vec3 motion = player->lastMotion();
        const bool corner = std::fabs(c.side) == 5 && std::fabs(c.forward) == 5;
        const float k = corner ? 0.7f : 1;
        EXPECT_NEAR(motion.x, c.side * k, 1e-3) << c.offset.x;
        EXPECT_NEAR(motion.z, c.forward * k, 1e-3) << c.offset.y;
        EXPECT_NEAR(motion.y, -8.4f * k, 1e-3);
        Up(3, kBase + c.offset);
        Step();
        world.DestroySceneObjects();
        world.FlushDestruction();
    }
}

TEST_F(PlayerMovementTest, TheBodyWalksWhereTheStickPointsAndStopsWhenItIsLifted) {
    MakePlayer(1920, 1080);
    const engine::Vec3 start = player->transform().position();
    HoldStick({0, 200});
    StepSeconds(1);
    const engine::Vec3 walked = player->transform().position();
    EXPECT_NEAR(walked.z - start.z, 5, 0.4);  // forward at 5 per second
    EXPECT_NEAR(walked.x, start.x, 0.05);
    EXPECT_NEAR(walked.y, start.y, 0.05);    // on the floor, not through it

    Up(3, kBase + Vec2{0, 200});
    Step(2);
    EXPECT_EQ(player->stickSpeed(), Vec2(0, 0));
    EXPECT_EQ(player->stickBase(), Vec2(-500, -500));
    EXPECT_EQ(player->stickKnob(), Vec2(-500, -500));
    const engine::Vec3 stopped = player->transform().position();
    Step(10);
    EXPECT_NEAR(player->transform().position().z, stopped.z, 1e-3);
}

TEST_F(PlayerMovementTest, TheFirstPlayerOfTheMissionCannotWalk) {
    MakePlayer(1920, 1080, /*spawned=*/false);
    EXPECT_EQ(player->moveSpeed, 0);
    HoldStick({0, 200});
    EXPECT_EQ(player->stickSpeed(), Vec2(0, 0));
    EXPECT_TRUE(Drawn("AnalogueBG").empty());  // and the stick is hidden
}

TEST_F(PlayerMovementTest, LookDragsTurnFromTheAnglesAtTouchDown) {
    MakePlayer(1920, 1080);
    // A drag of a quarter of the width turns 60 degrees; of a quarter of the height pitches 30
    // degrees, upward for a drag up.
    Down(4, {1400, 500});
    Step(3);
    Move(4, {1400 + 480, 500 + 270});
    Step(2);
    EXPECT_NEAR(player->xAngle, 60, 1e-3);
    EXPECT_NEAR(player->yAngle, -30, 1e-3);
    // Into the left half the angles hold; lifting and touching again does not jump the view.
    Move(4, {900, 100});
    Step(2);
    EXPECT_NEAR(player->xAngle, 60, 1e-3);
    Up(4, {900, 100});
    Step();
    Down(4, {1500, 300});
    Step(3);
    EXPECT_NEAR(player->xAngle, 60, 1e-3);
    EXPECT_NEAR(player->yAngle, -30, 1e-3);
    Move(4, {1500 - 96, 300});
    Step(2);
    EXPECT_NEAR(player->xAngle, 48, 1e-3);
    // The body carries the yaw, the camera the pitch.
    EXPECT_NEAR(player->transform().eulerAngles().y, 48, 1e-2);
    EXPECT_NEAR(player->cam->localEulerAngles().x, 330, 1e-2);
}

TEST_F(PlayerMovementTest, YawClampAndPitchLimit) {
    struct Case {
        float left, right, sensitivity;
        float dragX, dragY;
        float yaw, pitch;
    } cases[] = {
        {-30, 30, 240, 900, 0, 30, 0},      // clamped at the right limit
        {-30, 30, 240, -30, 0, -3.75f, 0},  // inside the limits
        {0, 30, 240, 900, 0, 112.5f, 0},    // a limit of 0 leaves the yaw free
        {0, 0, 240, 0, -1000, 0, 60},       // the pitch stops at upDownRange
        {-30, 30, 0, 900, 500, 0, 0},       // sensitivity 0 (the scripted fall): nothing
    };
    for (const Case& c : cases) {
        MakePlayer(1920, 1080);
        player->leftClamp = c.left;
        player->rightClamp = c.right;
        PlayerController::aimSensitivity = c.sensitivity;
        Down(4, {1000, 540});
        Step(3);
        Move(4, {1000 + c.dragX, 540 + c.dragY});
        Step(2);
        EXPECT_NEAR(player->xAngle, c.yaw, 1e-3) << c.left << " " << c.dragX;
        EXPECT_NEAR(player->yAngle, c.pitch, 1e-3) << c.dragY;
        Up(4, {1000 + c.dragX, 540 + c.dragY});
        Step();
        world.DestroySceneObjects();
        world.FlushDestruction();
    }
}

TEST_F(PlayerMovementTest, ACanceledTouchKeepsItsSlot) {
    MakePlayer(1920, 1080);
    Down(3, kBase);
    Step();
    Event(engine::InputEvent::Type::Cancel, 3, kBase);
    Step(2);
    EXPECT_EQ(player->stickFinger(), 3);
}

TEST_F(PlayerMovementTest, PlayerFollowFindsTheNewPlayerWhenTheOldOneIsGone) {
    MakePlayer();
    auto* follower = world.CreateObject("Follower")->AddComponent<PlayerFollow>();
    follower->transform().SetEulerAngles({0, 45, 0});
    Step(2);
    EXPECT_NEAR(glm::distance(follower->transform().position(), player->transform().position()), 0, 1e-4);
    world.Destroy(&player->gameObject());
    Step();
    auto* next = world.CreateObject("Next")->AddComponent<PlayerController>();
    next->transform().SetPosition({7, 1, 3});
    Step(2);
    EXPECT_NEAR(glm::distance(follower->transform().position(), engine::Vec3(7, 1, 3)), 0, 1e-4);
    EXPECT_NEAR(follower->transform().eulerAngles().y, 45, 1e-3);  // its rotation is its own
}

}  // namespace
