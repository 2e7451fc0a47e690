// The gun: its rate, its magazine, spread and fire points, the aim of each owner, the refill
// of each owner, and the flash, sound and spent case of a shot.

#include "tests/game/combat/combat_fixture.h"

#include "engine/audio/audio_source.h"
#include "engine/render/camera.h"

#include <cmath>

namespace {

using namespace engine;
using combat_test::CombatTest;
using combat_test::MakeTemplate;
using combat_test::Owner;
using combat_test::Rig;

// Fires Gun through Shoot and reads the effect from currentAmmoInMag, from the bullets that
// Rounds() returns and from the pose of the aim point. MakeRig builds a gun for one kind of owner,
// and the owner decides how the gun aims and how it refills. Fields such as shotsPerMinute are set
// before the first Step, in which the gun works out its interval. After that, time passes only
// through Step, so calls without a step between them share one moment. Tests with a table call
// Clear() after each row, so that bullets and rigs do not carry over.
class GunTest : public CombatTest {};

// Pulls the trigger of its gun in every physics step.
class GunTestStepTrigger : public Component {
    COMPONENT(GunTestStepTrigger)
public:
    // Not owned; the trigger does nothing while this is null.
    Gun* gun = nullptr;
    void FixedUpdate() override {
        if (gun) gun->Shoot();
    }
};

}  // namespace

REFLECT(GunTestStepTrigger)

namespace {

// Compares directions; Angle itself is also used on rotations in these tests.
float AngleBetween(Vec3 a, Vec3 b) { return Angle(a, b); }

TEST_F(GunTest, ShotsAreAtLeastTheIntervalApartAndComeOnTheFirstFrameAllowed) {
    struct Case {
        float shotsPerMinute;
        // 60 divided by the rate: 60 / 150 gives 0.4 s.
        float interval;
    } cases[] = {{60, 1.0f}, {600, 0.1f}, {150, 0.4f}};
    // A power of two, so the frame times add up exactly in binary and rounding cannot shift a shot
    // by a frame.
    constexpr float kFrame = 1.0f / 128;
    for (const Case& c : cases) {
        Rig r = MakeRig(Owner::NewAlly);
        r.gun->shotsPerMinute = c.shotsPerMinute;
        r.gun->secondsBetweenShots = 99;  // a scene value is overwritten before the first frame
        Step(1, kFrame);
        EXPECT_FLOAT_EQ(r.gun->secondsBetweenShots, c.interval);
        std::vector<double> shots;
        // 512 frames are four seconds. At 60 a minute, shots fall on frames 0, 128, 256 and 384,
        // which is just the four demanded below.
        for (int frame = 0; frame < 512; ++frame) {
            int before = r.gun->currentAmmoInMag;
            r.gun->Shoot();
            // A shot is recognised by the magazine going down, and its time is taken before the
            // step moves the clock.
            if (r.gun->currentAmmoInMag != before) shots.push_back(world.time.time);
            Step(1, kFrame);
        }
        ASSERT_GE(shots.size(), 4u) << c.shotsPerMinute;
        for (size_t i = 1; i < shots.size(); ++i) {
            double gap = shots[i] - shots[i - 1];
            EXPECT_GE(gap, c.interval - 1e-4) << c.shotsPerMinute << " shot " << i;
            // A shot may be late by less than one frame. At 600 a minute the interval is 12.8
            // frames, so the gap has to be 13 frames, about 0.1016 s.
            EXPECT_LT(gap, c.interval + kFrame + 1e-4) << c.shotsPerMinute << " shot " << i;
        }
        Clear();
    }
}

TEST_F(GunTest, AHeldTriggerFiresEveryRoundThatFallsDueHoweverLongTheGameHasRun) {
    struct Case {
        float shotsPerMinute;
        float frame;
        float playedBefore;  // seconds of play before the trigger goes down
        int framesHeld;
        // Time held divided by the interval: 600 frames of 1/60 s are ten seconds, which at 0.1 s
        // a shot gives 100. If rounding made each shot wait a seventh frame, there would be only
        // 86.
        int shots;
    } cases[] = {
        {600, 1.0f / 60, 0, 600, 100},  // ten seconds from the start
        {600, 1.0f / 60, 10, 60, 10},   // one second, ten seconds into play
        {600, 1.0f / 60, 10, 300, 50},
        {600, 1.0f / 30, 1000, 300, 100},
        {600, 1.0f / 50, 0, 500, 100},  // five frames of 0.02 sum to a hair under 0.1
        {600, 0.1f, 0, 100, 100},       // one shot a frame, exactly
        {3000, 0.02f, 100, 50, 50},
        {60, 1.0f / 60, 3600, 600, 10},
    };
    for (const Case& c : cases) {
        // Each row needs a clock that starts at zero, since playedBefore is counted from there.
        world.time = Clock{};
        Rig r = MakeRig(Owner::NewAlly);
        r.gun->shotsPerMinute = c.shotsPerMinute;
        Step(1, c.frame);
        // Large enough that no row runs into a reload, so the rate is the only limit.
        r.gun->ammoPerMag = r.gun->currentAmmoInMag = 1000000;
        // The half rounds to the nearest frame; a quotient a hair under 600 would otherwise be cut
        // to 599.
        Step(static_cast<int>(c.playedBefore / c.frame + 0.5f), c.frame);
        for (int i = 0; i < c.framesHeld; ++i) {
            r.gun->Shoot();
            Step(1, c.frame);
        }
        EXPECT_EQ(r.gun->ammoPerMag - r.gun->currentAmmoInMag, c.shots)
            << c.shotsPerMinute << " a minute, frames of " << c.frame << " s, from " << c.playedBefore << " s";
        Clear();
    }
}

TEST_F(GunTest, AGunFiredFromThePhysicsStepKeepsTheStepsClock) {
    // A 3000-a-minute gun wants a round every 0.02 s step; frames of 0.1 s hold five steps.
    Rig r = MakeRig(Owner::NewAlly);
    // 60 / 3000 is 0.02 s, the length of one physics step.
    r.gun->shotsPerMinute = 3000;
    r.root->AddComponent<GunTestStepTrigger>()->gun = r.gun;
    Step(1, 0.1f);
    // Refilled after the first frame, so shots fired during it are not counted.
    r.gun->ammoPerMag = r.gun->currentAmmoInMag = 1000;
    Step(20, 0.1f);
    // Twenty frames of 0.1 s hold 100 steps with one shot in each. Measured by the frame's clock,
    // the five calls of a frame would share one time and only 20 shots would come.
    EXPECT_EQ(r.gun->ammoPerMag - r.gun->currentAmmoInMag, 100);
}

TEST_F(GunTest, ARateOfZeroOrLessIsNamedInTheLog) {
    struct Case {
        float shotsPerMinute;
        // At 0 one round leaves and none follows. At -60 nothing holds the gun back, so the 30
        // rounds of the magazine go within the 120 tries and the gun then stays empty.
        size_t rounds;  // in two seconds of trying every frame
    } cases[] = {{0, 1}, {-60, 30}};
    for (const Case& c : cases) {
        // Opened before the first step, in which the message is written.
        testing_support::LogCapture log;
        Rig r = MakeRig(Owner::NewAlly);
        r.gun->shotsPerMinute = c.shotsPerMinute;
        Step();
        EXPECT_TRUE(log.Contains("Gun on NewAlly rig/Rifle: shotsPerMinute must be above 0")) << c.shotsPerMinute;
        for (int i = 0; i < 120; ++i) {
            r.gun->Shoot();
            Step();
        }
        EXPECT_EQ(Rounds().size(), c.rounds) << c.shotsPerMinute;
        Clear();
    }
}

TEST_F(GunTest, TwoCallsInOneFrameFireOnce) {
    Rig r = MakeRig(Owner::Nobody);
    Step();
    r.gun->Shoot();
    // The clock has not moved since the first call, so the interval cannot have passed.
    r.gun->Shoot();
    EXPECT_EQ(Rounds().size(), 1u);
    EXPECT_EQ(r.gun->currentAmmoInMag, 29);
    EXPECT_FALSE(r.gun->CanShoot());
}

TEST_F(GunTest, AThirtyRoundMagazineGivesThirtyShotsAndTheLastStartsTheReload) {
    Rig r = MakeRig(Owner::NewAlly);
    // An interval of 0.001 s is shorter than a frame, which leaves the magazine as the only limit.
    r.gun->shotsPerMinute = 60000;
    Step();
    for (int shot = 1; shot <= 30; ++shot) {
        ASSERT_TRUE(r.gun->CanShoot()) << shot;
        EXPECT_FALSE(r.gun->ShouldReload()) << shot;
        r.gun->Shoot();
        // The flag rises within the call that fires the last round, not on the next attempt.
        EXPECT_EQ(r.gun->reloading, shot == 30) << shot;
        Step();
    }
    EXPECT_TRUE(r.gun->ShouldReload());
    EXPECT_TRUE(r.gun->CanReload());
    // An owner of this kind does not get a refill from the gun alone, so further pulls must leave
    // both counts as they are.
    for (int i = 0; i < 10; ++i) {
        r.gun->Shoot();
        Step();
    }
    EXPECT_EQ(Rounds().size(), 30u);
    EXPECT_EQ(r.gun->currentAmmoInMag, 0);
}

TEST_F(GunTest, EveryFirePointFiresOneRoundAndOnlyTheFirstCarriesTheFlash) {
    Rig r = MakeRig(Owner::Nobody, 3);
    r.gun->bulletDamage = 7;
    r.gun->muzzleFlash = MakeTemplate("CombatTestFlash");
    Step();
    r.gun->Shoot();
    auto rounds = Rounds();
    ASSERT_EQ(rounds.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        // Read before any step, while the bullets are still where they were created. The order of
        // Rounds() is expected to match that of the fire points.
        EXPECT_EQ(rounds[i]->transform().position(), r.gun->firePoints[i]->position()) << i;
        EXPECT_FLOAT_EQ(rounds[i]->damage, 7) << i;
    }
    // Three bullets cost one round: the magazine counts shots, not fire points.
    EXPECT_EQ(r.gun->currentAmmoInMag, 29);

    GameObject* flash = world.Find("CombatTestFlash");
    ASSERT_NE(flash, nullptr);
    // The flash hangs on the fire point and so moves with the gun.
    EXPECT_EQ(flash->transform().parent(), r.gun->firePoints[0].get());
    EXPECT_LT(Magnitude(flash->transform().localPosition()), 1e-5f);
    // Turned a quarter about its own up after taking the fire point's pose.
    EXPECT_LT(Angle(flash->transform().localRotation(), Euler(0, 90, 0)), 0.01f);
}

TEST_F(GunTest, RoundsLeaveWithinTheSpreadOfTheAimDirection) {
    struct Case {
        float spread;
        // Pitch and yaw may each be off by the spread, so the limit is the diagonal: 1 x 1.414 is
        // just under 1.42, and 5 x 1.414 just under 7.1.
        float widest;  // the largest angle a round may make with the aim
    } cases[] = {{0, 0.01f}, {1, 1.42f}, {5, 7.1f}};
    for (const Case& c : cases) {
        Rig r = MakeRig(Owner::Nobody);
        r.gun->bulletSpread = c.spread;
        r.gun->shotsPerMinute = 60000;
        // Looking up and behind: pitch and yaw read back near 360 and must wrap, not jump.
        r.aim->SetEulerAngles({-10, 200, 15});
        Step();
        float widest = 0;
        // 25 shots stay within a magazine of 30, so no reload interrupts the sample.
        for (int i = 0; i < 25; ++i) {
            r.gun->Shoot();
            Step();
        }
        for (Bullet* b : Rounds()) widest = std::max(widest, AngleBetween(b->transform().forward(), r.aim->forward()));
        EXPECT_LE(widest, c.widest) << "spread " << c.spread;
        // A lower bound as well, or a gun that ignored its spread would pass.
        if (c.spread > 0) { EXPECT_GT(widest, c.spread * 0.3f) << "spread " << c.spread; }
        if (c.spread == 0) {
            // Compares whole rotations, so the roll of 15 degrees has to be carried over too.
            EXPECT_LT(Angle(Rounds().front()->transform().rotation(), r.aim->rotation()), 0.01f);
        }
        Clear();
    }
}

TEST_F(GunTest, EachOwnerAimsItsOwnWay) {
    struct Case {
        Owner owner;
        bool targetSet;
        // The subtracted point (0, 1.4, 0.5) is where the aim point stands in the rig. For the
        // owners that do not aim at a target, the direction set before the shot is expected back.
        Vec3 expectedForward;  // of the aim point after one shot
    } cases[] = {
        {Owner::Allies, true, Normalized(Vec3(10, 0, 10) - Vec3(0, 1.4f, 0.5f))},
        {Owner::Allies, false, Normalized(Vec3(0, 0.2f, 1))},  // keeps its direction
        {Owner::Enemies, true, Normalized(Vec3(10, 0, 10) - Vec3(0, 1.4f, 0.5f))},
        {Owner::NewAlly, true, Normalized(Vec3(0, 0.2f, 1))},  // unchanged
        {Owner::Turret, true, Normalized(Vec3(0, 0.2f, 1))},
        {Owner::Nobody, true, Normalized(Vec3(0, 0.2f, 1))},
    };
    for (const Case& c : cases) {
        Rig r = MakeRig(c.owner);
        r.aim->SetForward(Vec3(0, 0.2f, 1));
        Transform* target = &world.CreateObject("Target")->transform();
        target->SetPosition({10, 0, 10});
        // The target is given after the first frame, so that a soldier has not yet turned its
        // body (and its gun) toward it when the gun fires.
        Step();
        if (c.targetSet) {
            // A rig with neither of these components is given no target, even where its row says
            // targetSet. Such rows check that the gun leaves the aim alone.
            if (auto* a = r.root->GetComponent<Allies>()) a->attackTarget = target;
            if (auto* e = r.root->GetComponent<Enemies>()) e->attackTarget = target;
        }
        r.gun->Shoot();
        EXPECT_LT(AngleBetween(r.aim->forward(), c.expectedForward), 0.01f)
            << OwnerName(c.owner) << (c.targetSet ? " with" : " without") << " a target";
        Clear();
    }
}

// The player's view: a camera at eye height on the player's root, looking along +z, and the
// gun turned 5 degrees to the right of it so that "straight along the gun" is recognisable.
class PlayerAimTest : public GunTest {
protected:
    // A player's rig with its camera at (0, 1.6, 0). Tests that need other values change the mask
    // or the spread afterwards, before the first step.
    Rig MakePlayer() {
        Rig r = MakeRig(Owner::Player);
        World::Batch batch(world);
        GameObject* eye = world.CreateObject("Eye", &r.root->transform());
        eye->SetTag("MainCamera");
        eye->transform().SetLocalPosition({0, 1.6f, 0});
        eye->AddComponent<Camera>();
        r.gun->transform().SetLocalRotation(Euler(0, 5, 0));
        r.aim->SetLocalEulerAngles({0, -20, 0});  // a pose the shot must replace or keep
        // All bits set, so the camera's ray can meet every layer.
        r.gun->mask = -1;
        return r;
    }
};

TEST_F(PlayerAimTest, TheCameraRayTurnsTheAimAndMarksAnEntityItHits) {
    // What the aim point does after a shot: follows the gun's own forward when the hit is near,
    // turns to the hit point when it is far, or keeps its pose when the ray meets nothing. The
    // rows put the near case at 3 and the far case at 12.
    enum class Expect { Straight, AtHit, Unchanged };
    struct Case {
        const char* what;
        float wallZ;        // 0: no wall
        bool entity;        // an Entity on the struck collider's object
        bool entityAbove;   // an Entity only on the struck collider's parent
        int wallLayer;
        Expect aim;
        // Expected for a far entity on the struck object itself. A near one, or one found only on
        // the parent, stays unmarked.
        bool marked;
    } cases[] = {
        {"a wall 3 ahead", 3, false, false, 0, Expect::Straight, false},
        {"an entity 3 ahead", 3, true, false, 0, Expect::Straight, false},
        {"a wall 12 ahead", 12, false, false, 0, Expect::AtHit, false},
        {"an entity 12 ahead", 12, true, false, 0, Expect::AtHit, true},
        {"a limb of an entity 12 ahead", 12, false, true, 0, Expect::AtHit, false},
        {"a wall outside the mask", 12, true, false, 9, Expect::Unchanged, false},
        {"nothing", 0, false, false, 0, Expect::Unchanged, false},
    };
    for (const Case& c : cases) {
        Rig r = MakePlayer();
        // Leaves out layer 9, where one row puts its wall. That wall carries an Entity, so a ray
        // that ignored the mask would mark it.
        r.gun->mask = static_cast<int>(~LayerMask::Of(9));
        Entity* entity = nullptr;
        if (c.wallZ > 0) {
            GameObject* holder = world.CreateObject("Soldier");
            // The wall is 1 thick and centred half a unit further on, so its near face lies
            // exactly at wallZ: centre 12.5, face 12.
            GameObject* wall = Wall("Wall", {0, 1.6f, c.wallZ + 0.5f}, {20, 20, 1}, &holder->transform());
            wall->SetLayer(c.wallLayer);
            if (c.entity) entity = wall->AddComponent<Entity>();
            if (c.entityAbove) entity = holder->AddComponent<Entity>();
        }
        Quat before = r.aim->rotation();
        Step();
        r.gun->Shoot();
        // The eye looks along +z from x 0 and height 1.6, so its ray meets the face at this point.
        Vec3 hitPoint{0, 1.6f, c.wallZ};
        switch (c.aim) {
            case Expect::Straight:
                EXPECT_LT(AngleBetween(r.aim->forward(), r.gun->transform().forward()), 0.01f) << c.what;
                break;
            case Expect::AtHit:
                EXPECT_LT(AngleBetween(r.aim->forward(), hitPoint - r.aim->position()), 0.05f) << c.what;
                break;
            case Expect::Unchanged:
                EXPECT_LT(Angle(r.aim->rotation(), before), 0.01f) << c.what;
                break;
        }
        ASSERT_EQ(Rounds().size(), 1u) << c.what;
        // The tolerance leaves room for the gun's own spread, which this test does not set to 0.
        EXPECT_LT(AngleBetween(Rounds()[0]->transform().forward(), r.aim->forward()), 1.5f) << c.what;
        // Checked without a step after the shot, so the mark comes from aiming and not from the
        // bullet's arrival. It is the flag by which a later death counts as the player's kill.
        if (entity) { EXPECT_EQ(entity->playersKill, c.marked) << c.what; }
        Clear();
    }
}

// The crosshair tells the truth: what the eye's ray meets is what the round's line meets, even
// where a low wall the eye sees over stands in the way of the muzzle below it.
TEST_F(PlayerAimTest, TheRoundGoesWhereTheCrosshairIsOverCoverBelowTheEye) {
    struct Case {
        const char* what;
        float wallTop;  // 0: no wall; the eye is at 1.6, the muzzle at 1.4
        bool fromMuzzle;
    } cases[] = {
        {"open ground", 0, true},
        {"a wall below the muzzle", 1.2f, true},
        {"a wall between the muzzle and the eye", 1.52f, false},
    };
    for (const Case& c : cases) {
        Rig r = MakePlayer();
        // Without spread the round's line is exact, and one raycast can stand for its whole
        // flight.
        r.gun->bulletSpread = 0;
        // The target spans heights 1.45 to 1.75 with its near face at 15, so the eye's level ray
        // at 1.6 meets it.
        GameObject* target = Wall("Gunner", {0, 1.6f, 15.5f}, {4, 0.3f, 1});
        // The wall stands on the ground at depth 6. A line from the muzzle at 1.4 up to the hit at
        // 1.6 is about 1.48 high there: it clears a top of 1.2 but strikes one of 1.52, which the
        // eye still sees over.
        if (c.wallTop > 0) Wall("Sandbags", {0, c.wallTop / 2, 6}, {20, c.wallTop, 0.4f});
        Step();
        r.gun->Shoot();
        ASSERT_EQ(Rounds().size(), 1u) << c.what;
        Transform& round = Rounds()[0]->transform();
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast(round.position(), round.forward(), &hit)) << c.what;
        EXPECT_EQ(&hit.collider->gameObject(), target) << c.what << ": the round's line meets "
                                                       << hit.collider->gameObject().name();
        const Vec3 muzzle = r.gun->firePoints[0]->position();
        // With the muzzle's line blocked, the round has to start somewhere else for its path to
        // reach the target.
        EXPECT_EQ(Distance(round.position(), muzzle) < 0.01f, c.fromMuzzle) << c.what;
        // Never behind the eye nor beyond the muzzle's own depth.
        EXPECT_LT(std::fabs(round.position().z - muzzle.z), 0.1f) << c.what;
        Clear();
    }
}

TEST_F(PlayerAimTest, AnEmptyMagazineSetsTheHandsTriggerOnEveryAttemptAndNeverReloads) {
    Rig r = MakePlayer();
    r.gun->ammoPerMag = 2;
    r.gun->currentAmmoInMag = 2;
    r.gun->shotsPerMinute = 60000;
    Step();
    r.gun->Shoot();
    Step();
    EXPECT_FALSE(r.anim->GetBool("Reload"));
    r.gun->Shoot();
    EXPECT_TRUE(r.anim->GetBool("Reload"));
    // For the player an empty magazine raises the animator's trigger and leaves this flag down,
    // unlike for the other owners tested below.
    EXPECT_FALSE(r.gun->reloading);
    for (int attempt = 0; attempt < 3; ++attempt) {
        // Lowered by hand, so that each pass proves the attempt itself raised it again.
        r.anim->ResetTrigger("Reload");
        Step();
        r.gun->Shoot();
        EXPECT_TRUE(r.anim->GetBool("Reload")) << attempt;
    }
    // Longer than the slowest refill by the gun itself, the turret's three seconds.
    StepSeconds(5);
    EXPECT_EQ(r.gun->currentAmmoInMag, 0);
    EXPECT_EQ(Rounds().size(), 2u);
    // The hands rig's animation event refills it.
    r.gun->ReloadAmmo();
    EXPECT_TRUE(r.gun->CanShoot());
}

TEST_F(GunTest, EachOwnerRefillsAnEmptyMagazineItsOwnWay) {
    struct Case {
        Owner owner;
        // Measured from the last shot. With 0 the test waits five seconds and still expects an
        // empty magazine.
        float refilledAfter;  // seconds after the last shot; 0: never by the gun itself
        bool bodyTrigger;     // "Reload" set on the soldier's animator
    } cases[] = {
        {Owner::Enemies, 2, false},
        {Owner::Turret, 3, false},
        {Owner::Allies, 0, true},
        {Owner::NewAlly, 0, true},
        {Owner::Nobody, 0, false},
    };
    for (const Case& c : cases) {
        Rig r = MakeRig(c.owner);
        // Only the enemy is given a target here, and its own root serves, so no second object is
        // needed.
        if (c.owner == Owner::Enemies) r.root->GetComponent<Enemies>()->attackTarget = &r.root->transform();
        r.gun->ammoPerMag = 3;
        r.gun->currentAmmoInMag = 3;
        r.gun->shotsPerMinute = 60000;
        Step();
        for (int i = 0; i < 3; ++i) {
            r.gun->Shoot();
            Step();
        }
        // One step ran after the last shot, so the shot's own time is one frame back.
        double emptied = world.time.time - kDt;
        EXPECT_TRUE(r.gun->reloading) << OwnerName(c.owner);
        if (r.anim) { EXPECT_EQ(r.anim->GetBool("Reload"), c.bodyTrigger) << OwnerName(c.owner); }
        // Until the refill, Shoot does nothing.
        float wait = c.refilledAfter > 0 ? c.refilledAfter : 5;
        // Stops 0.05 s early, and the 0.1 s below then crosses the due time: for the enemy, still
        // empty at about 1.95 s and full at about 2.05 s.
        while (world.time.time - emptied < wait - 0.05) {
            // Keeps pulling during the reload, which must neither fire nor push the refill back.
            r.gun->Shoot();
            Step();
        }
        EXPECT_EQ(r.gun->currentAmmoInMag, 0) << OwnerName(c.owner);
        EXPECT_EQ(Rounds().size(), 3u) << OwnerName(c.owner);
        StepSeconds(0.1f);
        EXPECT_EQ(r.gun->currentAmmoInMag, c.refilledAfter > 0 ? 3 : 0) << OwnerName(c.owner);
        // Without a refill by the gun the flag stays up until something calls ReloadAmmo.
        EXPECT_EQ(r.gun->reloading, c.refilledAfter == 0) << OwnerName(c.owner);
        Clear();
    }
}

TEST_F(GunTest, ReloadAmmoRefillsWhenCalledByName) {
    Rig r = MakeRig(Owner::Allies);
    r.gun->currentAmmoInMag = 0;
    r.gun->reloading = true;
    // Goes through the name because an animation event reaches the method that way.
    EXPECT_TRUE(r.gun->CallMethod("ReloadAmmo"));
    EXPECT_EQ(r.gun->currentAmmoInMag, 30);
    EXPECT_FALSE(r.gun->reloading);
}

// Makes a half-second clip in memory, so no sound file is needed. OnLoaded has to succeed before
// the clip is used, and its error text is shown if it fails.
AudioClipRef Click() {
    auto c = std::make_shared<AudioClip>();
    c->name = "CombatTestClick";
    c->length = 0.5f;
    c->sampleRate = 8000;
    c->voices.resize(1);
    std::string error;
    EXPECT_TRUE(c->OnLoaded(error)) << error;
    return AudioClipRef(c);
}

TEST_F(GunTest, AShotPlaysItsSoundAtAVariedPitchExceptOnATurret) {
    struct Case {
        Owner owner;
        bool enabled;
        bool plays;
    } cases[] = {{Owner::Nobody, true, true}, {Owner::Nobody, false, false}, {Owner::Turret, true, false}};
    for (const Case& c : cases) {
        Rig r = MakeRig(c.owner);
        r.gun->shotsPerMinute = 60000;
        auto* source = r.gun->gameObject().AddComponent<AudioSource>();
        // Off, so the voices counted below come from shots alone.
        source->playOnAwake = false;
        source->clip = Click();
        source->SetEnabled(c.enabled);
        Step();
        // Both start outside the allowed 0.8 to 1.2, so the first reading replaces them.
        float lowest = 2, highest = 0;
        for (int i = 0; i < 20; ++i) {
            r.gun->Shoot();
            lowest = std::min(lowest, source->pitch);
            highest = std::max(highest, source->pitch);
            // Counted on the first shot only: the clip lasts about 30 frames, so later shots would
            // add to voices that are still playing.
            if (i == 0) { EXPECT_EQ(source->oneShotVoices().size(), c.plays ? 1u : 0u) << OwnerName(c.owner); }
            Step();
        }
        if (c.plays) {
            EXPECT_GE(lowest, 0.8f);
            EXPECT_LE(highest, 1.2f);
            // Twenty shots have to differ noticeably, which a fixed pitch inside the range would
            // not.
            EXPECT_GT(highest - lowest, 0.1f);
        } else {
            // With no sound played, the pitch must not be touched either.
            EXPECT_EQ(lowest, 1.0f) << OwnerName(c.owner);
            EXPECT_EQ(highest, 1.0f) << OwnerName(c.owner);
        }
        Clear();
    }
}

TEST_F(GunTest, ASpentCaseAppearsAtTheEjectionPointBelowTheGun) {
    Rig r = MakeRig(Owner::Nobody);
    GameObject* port = world.CreateObject("Port", &r.gun->transform());
    // Moved and turned away from the gun, so a case placed at the gun's own pose would fail.
    port->transform().SetLocalPosition({0.05f, 0.02f, 0.1f});
    port->transform().SetLocalRotation(Euler(0, 90, 0));
    r.gun->shellEjectionPoint = &port->transform();
    r.gun->shell = MakeTemplate("CombatTestCase");
    Step();
    r.gun->Shoot();
    GameObject* spent = world.Find("CombatTestCase");
    ASSERT_NE(spent, nullptr);
    EXPECT_EQ(spent->transform().parent(), &r.gun->transform());
    EXPECT_LT(Distance(spent->transform().position(), port->transform().position()), 1e-5f);
    EXPECT_LT(Angle(spent->transform().rotation(), port->transform().rotation()), 0.01f);
}

TEST_F(GunTest, TheCaseListKeepsOrderAndDestroysFromTheFront) {
    Rig r = MakeRig(Owner::Nobody);
    GameObject* a = world.CreateObject("A");
    GameObject* b = world.CreateObject("B");
    GameObject* c = world.CreateObject("C");
    r.gun->AddToList(a);
    r.gun->AddToList(b);
    r.gun->AddToList(c);
    r.gun->AddToList(b);
    // The list goes from A, B, C, B to A, C, B.
    r.gun->RemoveFromList(b);  // the first occurrence only
    ASSERT_EQ(r.gun->shellsSpawned.size(), 3u);
    EXPECT_EQ(r.gun->shellsSpawned[1].get(), c);
    EXPECT_EQ(r.gun->shellsSpawned[2].get(), b);
    Ref<GameObject> first(a);
    // Drops A from the list and destroys its object too; C and B stay.
    r.gun->DestroyFirstInList();
    Step();
    EXPECT_FALSE(first);
    EXPECT_EQ(r.gun->shellsSpawned.size(), 2u);
    r.gun->shellsSpawned.clear();
    r.gun->DestroyFirstInList();  // an empty list is left alone
}

TEST_F(GunTest, MissingOptionalPartsAreSkipped) {
    Rig r = MakeRig(Owner::Nobody, 2);
    r.gun->aimPoint = nullptr;
    r.gun->firePoints[1] = nullptr;
    // An empty template: the shot creates no bullet but still costs a round, as the count of 29
    // shows.
    r.gun->bullet = TemplateRef();
    r.gun->shell = MakeTemplate("CombatTestCase");  // without an ejection point
    Step();
    r.gun->Shoot();
    EXPECT_EQ(Rounds().size(), 0u);
    EXPECT_EQ(r.gun->currentAmmoInMag, 29);
}

}  // namespace
