#pragma once
// The automated player (--bot): plays the whole game from the first frame of "Main Menu" to
// the closing sequence and back, with nothing but the touches a thumb would make. Every frame
// the input step asks it for its touches (engine::TouchSource); it reads the world to decide
// (the compass target, the objective points, enemies, health, the GUI rectangles, navigation
// paths) and never acts on it otherwise, so a recording of its touches replays the same run
// without it. It draws no random numbers of the world's: its own choices come from a
// generator of its own, so that the run it plays is the run a replay sees.

#include "engine/core/world.h"
#include "engine/input/input.h"

#include <chrono>
#include <string>
#include <utility>
#include <vector>

class PlayerController;

class Bot : public engine::Subsystem, public engine::TouchSource {
public:
    // `shotsDir`: where a picture of each phase and conversation goes; empty for none.
    Bot(engine::World& world, std::string shotsDir);

    void Touches(std::vector<engine::TouchEvent>& out) override;

    // ---- what the run did, for its closing line and tests ----
    bool finished() const { return finished_; }
    int deathsSeen() const { return deaths_; }

    // Fingers the bot uses (above those of real screens and the desktop controls).
    static constexpr int kStickFinger = 30, kLookFinger = 31, kFireFinger = 32, kTapFinger = 33;

private:
    struct Finger {
        bool down = false;
        engine::Vec2 at{0};
    };
    void Down(int id, engine::Vec2 p);
    void Move(int id, engine::Vec2 p);
    void Up(int id, engine::Vec2 p);
    void LiftAll();
    // A tap (down now, up on the next frame), at most one every `spacing` seconds.
    bool Tap(engine::Vec2 p, float spacing);
    Finger& F(int id);

    void PlayMenu();
    void PlayMission();
    void Shot(const std::string& what);
    void Finish();

    // The look drag that turns the view toward `yaw`, `pitch` (degrees): true once it is
    // within `tolerance`.
    bool LookAt(PlayerController& p, float yaw, float pitch, float tolerance);
    // The stick pushed toward world direction `dir` (horizontal), at `speed` of full.
    void Walk(PlayerController& p, engine::Vec3 dir, float speed);
    void StopWalking();
    // The point to walk to on the way to `goal`, along a navigation path.
    engine::Vec3 NextCorner(engine::Vec3 from, engine::Vec3 goal);
    engine::GameObject* ChooseEnemy(PlayerController& p);
    engine::Vec3 ChoosePickup(PlayerController& p, bool& found);
    // Whether any of the target is in sight from `eye`, and where to aim at it.
    // Whether a touch (bottom-left origin) falls in the stick's area of the player's layout.
    bool InStickArea(const PlayerController& p, engine::Vec2 touch) const;
    void FindStandoffs(PlayerController& p, engine::GameObject& gunner, float gunReach);
    bool Visible(engine::Vec3 eye, engine::GameObject& target, engine::Vec3& aim) const;
    float Next01();

    engine::World& world_;
    std::string shotsDir_;
    std::vector<engine::TouchEvent>* out_ = nullptr;
    Finger fingers_[4];
    std::vector<int> lifting_;  // taps to lift this frame
    float lastTap_ = -100;

    // Look drag state: where the finger went down and the angles it began from.
    engine::Vec2 lookAnchor_{0};
    float anchorYaw_ = 0, anchorPitch_ = 0;
    int lookSettle_ = 0;  // frames until the finger that went down may move
    const void* lookPlayer_ = nullptr;
    const void* stickPlayer_ = nullptr;

    // Firing: the finger is down until this game time, then waits until `fireRest_`.
    float fireUntil_ = 0, fireRest_ = 0;

    // Navigation: the path to the current goal, made again every few seconds.
    std::vector<engine::Vec3> path_;
    engine::Vec3 pathGoal_{0};
    float pathTime_ = -100;
    // Progress toward the current goal, for the fallback when it stalls.
    const void* goalObject_ = nullptr;
    float goalSince_ = 0, bestDistance_ = 1e9f, bestSince_ = 0;
    float mementoSince_ = 0, mementoRest_ = 0;  // when it went up; not up again before
    engine::Vec2 stickCentre_{0, 0};  // where the stick's finger went down
    float detourUntil_ = 0;
    // Places on the ground from which the gunner of the current goal is in sight, and which
    // of them is tried.
    std::vector<engine::Vec3> standoffs_;
    const void* standoffFor_ = nullptr;
    int standoff_ = 0;
    engine::Vec3 detour_{0};

    // Enemy choice is made a few times a second.
    engine::Ref<engine::GameObject> enemy_;
    engine::Vec3 aim_{0};  // where on him
    float enemyTime_ = -100, enemySince_ = 0;
    std::vector<std::pair<engine::Ref<engine::GameObject>, float>> ignored_;  // and until when

    std::string scene_;
    bool sawMission_ = false, sawFinished_ = false, finished_ = false;
    float finishAt_ = -1;
    int lastPhase_ = -1;
    const void* lastConversation_ = nullptr;
    int shots_ = 0;
    int deaths_ = 0;
    bool wasDead_ = false;
    float diedAt_ = 0;
    unsigned rng_ = 12345;
    bool trace_ = false;
    bool again_ = false;  // LANDFALL_BOT_AGAIN: plays the game again and again, for soak runs
    float roundStart_ = 0, lastClock_ = 0;
    float lastTrace_ = -100, lastState_ = -100;
    float missionStart_ = -1;
    std::chrono::steady_clock::time_point realStart_;
};
