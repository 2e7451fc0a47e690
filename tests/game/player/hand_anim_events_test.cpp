// The weapon events of the hands clips, called by name as the animation events call them.

#include "tests/game/player/player_fixture.h"

#include "engine/audio/audio_source.h"

namespace {

using player_test::PlayerTest;

// Sends messages to the hands object and checks what they leave on the gun, the animator and the
// player. SetUp builds the player first, because the handler is a component of the hands that
// MakePlayer creates. The tests seed a value that differs from the expected one before sending, so
// a handler that did nothing would fail.
class HandAnimEventsTest : public PlayerTest {
protected:
    HandAnimEvents* events = nullptr;
    void SetUp() override {
        PlayerTest::SetUp();
        MakePlayer();
        events = hands->GetComponent<HandAnimEvents>();
        ASSERT_TRUE(events);
    }
};

TEST_F(HandAnimEventsTest, SetGunHandsThePlayerTheScriptedScenesWeapon) {
    ASSERT_EQ(events->guns.size(), 4u);
    // Seeding 3 shows that the 10 read back below was written by SetGun.
    hands->SetInteger("Animation", 3);
    hands->gameObject().SendMessage("SetGun", 2);
    EXPECT_EQ(player->currentGun.get(), events->guns[2].get());
    EXPECT_EQ(player->currentGun->gameObject().name(), "M1911");
    EXPECT_EQ(hands->GetInteger("Animation"), 10);
}

TEST_F(HandAnimEventsTest, ShootAndReloadWorkOnTheCurrentGun) {
    Gun* gun = player->currentGun.get();
    hands->gameObject().SendMessage("Shoot");
    EXPECT_EQ(gun->currentAmmoInMag, gun->ammoPerMag - 1);
    // One round is missing and three are in reserve, so a reload that drew on the reserve would
    // leave 2.
    gun->reloading = true;
    gun->totalBullets = 3;
    hands->gameObject().SendMessage("Reload");
    EXPECT_EQ(gun->currentAmmoInMag, gun->ammoPerMag);
    EXPECT_FALSE(gun->reloading);
    EXPECT_EQ(gun->totalBullets, 3);  // reserve ammunition is not touched
}

TEST_F(HandAnimEventsTest, ReloadAndThrowFlags) {
    hands->gameObject().SendMessage("StartReload");
    EXPECT_TRUE(hands->GetBool("Reloading"));
    // The trigger is set by hand because StopReload must clear this pending request as well as the
    // Reloading flag.
    hands->SetTrigger("Reload");
    hands->gameObject().SendMessage("StopReload");
    EXPECT_FALSE(hands->GetBool("Reloading"));
    EXPECT_FALSE(hands->GetBool("Reload"));
    hands->SetBool("Throw", true);
    hands->gameObject().SendMessage("StopThrow");
    EXPECT_FALSE(hands->GetBool("Throw"));
}

// Argument 0 turns the scope on with sensitivity 20, while 1 and 7 both turn it off with 240. The
// cases share one player, so the third also proves that the scope comes back on after being off.
TEST_F(HandAnimEventsTest, ActivateZoomSwitchesTheScopeAndTheLookSensitivity) {
    struct Case {
        int arg;
        bool scope;
        float sensitivity;
    } cases[] = {{0, true, 20}, {1, false, 240}, {0, true, 20}, {7, false, 240}};
    for (const Case& c : cases) {
        PlayerController::aimSensitivity = 111;  // whatever the pause menu had set
        hands->gameObject().SendMessage("ActivateZoom", c.arg);
        EXPECT_EQ(player->aimingDownSight, c.scope) << c.arg;
        EXPECT_FLOAT_EQ(PlayerController::aimSensitivity, c.sensitivity) << c.arg;
    }
}

TEST_F(HandAnimEventsTest, PlayReloadSoundPlaysItsClipOnTheHands) {
    auto* source = hands->GetComponent<engine::AudioSource>();
    ASSERT_TRUE(source);
    // The message below passes index 1, the second clip, so a shorter list ends the test here.
    ASSERT_EQ(events->reloadSound.size(), 2u);
    hands->gameObject().SendMessage("PlayReloadSound", 1);
    Step();
    EXPECT_TRUE(source->isPlaying());
}

TEST_F(HandAnimEventsTest, ThePlayerTemplateIsLoadedByNameBeforeTheFirstFrame) {
    ASSERT_TRUE(events->playerPrefab);
    EXPECT_EQ(events->playerPrefab->name, "Player");
}

}  // namespace
