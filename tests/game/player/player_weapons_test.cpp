// Firing through the real hands clips at each weapon's rhythm, releasing the fire button,
// aiming with the rifle and with the sniper scope, crouching, switching weapons, the memento
// of the opening scene, and the player's reload through the hands.

#include "game/frontend/user_settings.h"
#include "tests/game/player/player_fixture.h"

#include <vector>

namespace {

using engine::Vec2;
using player_test::PlayerTest;

class PlayerWeaponsTest : public PlayerTest {
protected:
    // Game times at which the current gun's magazine went down, over `seconds` of frames.
    std::vector<double> ShotTimes(float seconds) {
        std::vector<double> shots;
        Gun* gun = player->currentGun.get();
        int frames = static_cast<int>(seconds / kDt + 0.5f);
        for (int i = 0; i < frames; ++i) {
            int before = gun->currentAmmoInMag;
            Step();
            if (gun->currentAmmoInMag < before) shots.push_back(world.time.time);
        }
        return shots;
    }
    Vec2 FirePoint() { return TouchPoint(player->attackButton()); }
};

TEST_F(PlayerWeaponsTest, EachWeaponFiresAtItsRhythmThroughTheHandsClips) {
    struct Case {
        const char* gun;
        float firstAfter;  // seconds from the press to the first shot
        float interval;
    } cases[] = {
        {"M1 Garand", 0, 0.6f},   // semi-automatic: at once, then every 0.6 s
        {"M1911", 0, 0.6f},
        {"Thompson", 0.1f, 0.1f},  // automatic: one interval after the press, then at its rate
    };
    for (const Case& c : cases) {
        MakePlayer();
        Hold(c.gun);
        Down(1, FirePoint());
        Step();
        const double pressed = world.time.time;
        std::vector<double> shots = ShotTimes(1.25f);
        ASSERT_GE(shots.size(), 3u) << c.gun;
        EXPECT_NEAR(shots[0] - pressed, c.firstAfter, kDt + 1e-4) << c.gun;
        for (size_t i = 1; i < shots.size(); ++i)
            EXPECT_NEAR(shots[i] - shots[i - 1], c.interval, kDt + 1e-4) << c.gun << " shot " << i;
        // Every round left through the firing clip's event, not straight from the button.
        EXPECT_TRUE(player->isShooting());
        Up(1, FirePoint());
        Step();
        EXPECT_FALSE(player->isShooting());
        EXPECT_TRUE(ShotTimes(1).empty()) << c.gun;
        world.DestroySceneObjects();
        world.FlushDestruction();
    }
}

TEST_F(PlayerWeaponsTest, TheSubmachineGunHeldLateInPlayFiresEveryRoundDue) {
    // Ten seconds into play the clock no longer fits a float exactly: a second held is still
    // ten rounds (the first one interval after the press), two and a half seconds 25.
    struct Case {
        float heldSeconds;
        int rounds;
    } cases[] = {{1.0f, 10}, {2.5f, 25}};
    for (const Case& c : cases) {
        MakePlayer();
        Hold("Thompson");
        player->currentGun->ammoPerMag = player->currentGun->currentAmmoInMag = 1000;
        StepSeconds(10);
        Down(1, FirePoint());
        Step();
        const size_t fired = ShotTimes(c.heldSeconds).size();
        Up(1, FirePoint());
        Step();
        EXPECT_EQ(fired, static_cast<size_t>(c.rounds)) << c.heldSeconds << " s held";
        world.DestroySceneObjects();
        world.FlushDestruction();
    }
}

TEST_F(PlayerWeaponsTest, EachWeaponFiresWhileWadingAndLeavesNoShotForTheShore) {
    for (const char* gun : {"M1 Garand", "M1911", "Thompson"}) {
        MakePlayer();
        Hold(gun);
        hands->SetBool("InWater", true);
        Step(5);
        ASSERT_TRUE(hands->IsInState("Wade")) << gun;
        const int full = player->currentGun->currentAmmoInMag;
        Down(1, FirePoint());
        Step(15);
        Up(1, FirePoint());
        Step();
        const int fired = full - player->currentGun->currentAmmoInMag;
        EXPECT_GE(fired, 1) << gun << " in the surf";
        EXPECT_FALSE(hands->GetBool("Fire")) << gun << ": a trigger left pending";
        // Back on the sand nothing is owed.
        hands->SetBool("InWater", false);
        Step(60);
        EXPECT_EQ(full - player->currentGun->currentAmmoInMag, fired) << gun << ": a late shot on leaving the water";
        world.DestroySceneObjects();
        world.FlushDestruction();
    }
}

TEST_F(PlayerWeaponsTest, ATapOnTheFireButtonFiresASemiAutomaticWeaponOnce) {
    MakePlayer();
    Hold("M1 Garand");
    Down(1, FirePoint());
    Step(10);
    Up(1, FirePoint());
    Step();
    EXPECT_EQ(player->currentGun->currentAmmoInMag, 7);
    Step(60);
    EXPECT_EQ(player->currentGun->currentAmmoInMag, 7);
}

TEST_F(PlayerWeaponsTest, FiringGoesOnUntilATouchEndsInTheRightHalf) {
    MakePlayer();
    Hold("Thompson");
    Down(1, FirePoint());
    Step(3);
    Move(1, {300, 300});  // slid into the left half and lifted there
    Step();
    Up(1, {300, 300});
    Step(3);
    EXPECT_TRUE(player->isShooting());
    const int left = player->currentGun->currentAmmoInMag;
    Step(12);
    EXPECT_LT(player->currentGun->currentAmmoInMag, left);
    Tap(2, {1500, 500});  // any touch ending on the right, a look drag too
    EXPECT_FALSE(player->isShooting());
}

TEST_F(PlayerWeaponsTest, ThePlayersFieldOfViewKeepsTheAimingRatio) {
    struct Case {
        float chosen, view, aimed;
    } cases[] = {{60, 60, 30}, {90, 90, 45}, {40, 40, 20}, {110, 110, 55}};
    MakePlayer();
    Hold("M1 Garand");
    for (auto& c : cases) {
        UserSettings::Get().fieldOfView = c.chosen;
        player->SwapAim();
        EXPECT_FLOAT_EQ(FieldOfView(), c.aimed) << c.chosen;
        player->SwapAim();
        EXPECT_FLOAT_EQ(FieldOfView(), c.view) << c.chosen;
    }
    UserSettings::Get().fieldOfView = 60;
}

TEST_F(PlayerWeaponsTest, AimingZoomsTheRifleAndRaisesTheSniperScope) {
    MakePlayer();
    Hold("M1 Garand");
    player->SwapAim();
    EXPECT_FLOAT_EQ(FieldOfView(), 30);
    EXPECT_FLOAT_EQ(player->currentGun->bulletSpread, 0);
    player->SwapAim();
    EXPECT_FLOAT_EQ(FieldOfView(), 60);
    EXPECT_FLOAT_EQ(player->currentGun->bulletSpread, 1);

    Hold("springfield");
    ASSERT_EQ(hands->controllerName(), "PickupSniper");
    PlayerController::aimSensitivity = 300;  // chosen in the pause menu
    player->SwapAim();
    EXPECT_FLOAT_EQ(FieldOfView(), 60);  // the scope, not a zoom
    EXPECT_TRUE(hands->GetBool("Zooming"));
    StepSeconds(0.5f);  // the scope clip's event raises the overlay
    EXPECT_TRUE(player->aimingDownSight);
    EXPECT_FLOAT_EQ(PlayerController::aimSensitivity, 20);
    player->SwapAim();
    StepSeconds(0.5f);
    EXPECT_FALSE(player->aimingDownSight);
    EXPECT_FLOAT_EQ(PlayerController::aimSensitivity, 240);  // not the 300 chosen before
    EXPECT_FLOAT_EQ(player->currentGun->bulletSpread, 0);    // left at 0
    EXPECT_FLOAT_EQ(FieldOfView(), 60);
}

TEST_F(PlayerWeaponsTest, TheSniperRifleFiresWithoutTheHands) {
    MakePlayer();
    Hold("springfield");
    Down(1, FirePoint());
    Step(2);
    EXPECT_EQ(player->currentGun->currentAmmoInMag, 4);
    EXPECT_FALSE(hands->GetBool("Fire"));
    Up(1, FirePoint());
    Step();
}

TEST_F(PlayerWeaponsTest, CrouchingLowersOnlyTheCamera) {
    MakePlayer();
    const float speed = player->moveSpeed;
    player->SwapCrouch();
    EXPECT_EQ(player->cam->localPosition(), engine::Vec3(0, 0, 0));
    EXPECT_EQ(player->moveSpeed, speed);
    player->SwapCrouch();
    EXPECT_EQ(player->cam->localPosition(), engine::Vec3(0, 0.5f, 0));
}

TEST_F(PlayerWeaponsTest, SwitchingRefillsTheWeaponPutAwayAndKeepsWading) {
    MakePlayer();
    Hold("M1 Garand");
    Gun* rifle = GunNamed("M1 Garand");
    Gun* smg = GunNamed("Thompson");
    rifle->currentAmmoInMag = 2;
    smg->currentAmmoInMag = 5;
    hands->SetBool("InWater", true);
    player->CallMethod("ChangeWeapon", GunIndex("Thompson"));
    EXPECT_EQ(rifle->currentAmmoInMag, rifle->ammoPerMag);
    EXPECT_EQ(smg->currentAmmoInMag, 5);  // the one taken up is not refilled
    EXPECT_EQ(player->currentGun.get(), smg);
    EXPECT_EQ(hands->controllerName(), "ThompsonController");
    EXPECT_TRUE(hands->GetBool("InWater"));  // the new controller's default was false
    EXPECT_EQ(hands->GetInteger("Animation"), 10);
    Step(2);
    EXPECT_EQ(hands->currentStateName(), "Wade");
    // The weapon in the hands is the one shown; the others are out of sight.
    EXPECT_EQ(smg->transform().localPosition(), engine::Vec3(0, 0, 0));
    EXPECT_NE(rifle->transform().localPosition(), engine::Vec3(0, 0, 0));
}

TEST_F(PlayerWeaponsTest, AnEmptyMagazineIsRefilledByTheHandsReloadClip) {
    MakePlayer();
    Hold("M1 Garand");
    Gun* gun = player->currentGun.get();
    gun->currentAmmoInMag = 0;
    gun->Shoot();  // the player's row of the gun's refill table: only the hands' trigger
    EXPECT_FALSE(gun->reloading);
    EXPECT_TRUE(hands->GetBool("Reload"));
    Step(2);
    EXPECT_EQ(hands->currentStateName(), "Reload");
    gun->Shoot();  // a second try on the empty magazine asks again; the reload's end clears it
    EXPECT_TRUE(hands->GetBool("Reload"));
    StepSeconds(1.0f);
    EXPECT_EQ(gun->currentAmmoInMag, 0);
    StepSeconds(0.2f);  // the clip's Reload event at 1.1 s
    EXPECT_EQ(gun->currentAmmoInMag, gun->ammoPerMag);
    EXPECT_FALSE(gun->reloading);
    StepSeconds(0.6f);
    EXPECT_EQ(hands->currentStateName(), "Idle");
    EXPECT_FALSE(hands->GetBool("Reloading"));
    EXPECT_FALSE(hands->GetBool("Reload"));
    StepSeconds(0.5f);
    EXPECT_EQ(hands->currentStateName(), "Idle");
}

TEST_F(PlayerWeaponsTest, TheOpeningSceneShowsTheMementoAfterTwelveSecondsUnlessPressedFirst) {
    struct Case {
        float pressAt;  // < 0: no press
        bool lookingAt13;
    } cases[] = {{-1, true}, {5, true}};
    for (const Case& c : cases) {
        MakePlayer(1920, 1080, /*spawned=*/false);
        if (c.pressAt >= 0) {
            StepSeconds(c.pressAt);
            player->CallMethod("SwapMemento");
        }
        StepSeconds(13 - (c.pressAt >= 0 ? c.pressAt : 0));
        // A press before 12 s raised it and cancelled the automatic one, which would have
        // lowered it again.
        EXPECT_EQ(player->lookingAtMemento, c.lookingAt13) << c.pressAt;
        EXPECT_EQ(hands->GetBool("IsLookingAtMemento"), c.lookingAt13) << c.pressAt;
        world.DestroySceneObjects();
        world.FlushDestruction();
    }
}

TEST_F(PlayerWeaponsTest, TheMementoMirrorsIntoTheHandsAtOnceAndAFifthOfASecondLater) {
    MakePlayer();
    hands->SetBool("InWater", false);
    player->CallMethod("SwapMemento");
    EXPECT_TRUE(hands->GetBool("ShouldLookAtMemento"));
    EXPECT_FALSE(hands->GetBool("IsLookingAtMemento"));
    StepSeconds(0.25f);
    EXPECT_TRUE(hands->GetBool("IsLookingAtMemento"));
    EXPECT_EQ(hands->currentStateName(), "LookingAtMemento");
}

TEST_F(PlayerWeaponsTest, TheMementoRaisesTheOpeningViewOnlyFromExactlyFortyDown) {
    struct Case {
        float pitch;
        float after;
    } cases[] = {{40, 0}, {39.5f, 39.5f}};
    for (const Case& c : cases) {
        MakePlayer();
        hands->SetController(world.assets.Get<engine::AnimatorController>("IntroController"));
        player->yAngle = c.pitch;
        player->CallMethod("SwapMemento");
        StepSeconds(0.5f);
        if (c.pitch == 40) {
            EXPECT_NEAR(player->yAngle, 20, 1.0) << "half way after half a second";
        }
        StepSeconds(0.6f);
        EXPECT_FLOAT_EQ(player->yAngle, c.after) << c.pitch;
        world.DestroySceneObjects();
        world.FlushDestruction();
    }
}

}  // namespace
