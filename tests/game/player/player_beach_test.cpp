// The player on the beach of tests/game/player/player_beach.yaml, through its touches alone:
// walking toward the sea wall, and one shot's whole road from the fire button to a kill.

#include "tests/game/player/player_fixture.h"

#include "game/frontend/main_menu.h"
#include "game/progress/saved_data.h"

namespace {

using player_test::PlayerTest;

const std::string kBeach = std::string(LANDFALL_SOURCE_DIR) + "/tests/game/player/player_beach.yaml";

class PlayerBeachTest : public PlayerTest {
protected:
    void SetUp() override {
        PlayerTest::SetUp();
        MainMenu::medalsEarned.assign(6, false);
        world.screen = {1920, 1080};
        world.scenes.SetSource(std::make_shared<engine::YamlSceneSource>(player_test::kAssets, world.assets));
        std::string error;
        ASSERT_TRUE(world.scenes.LoadSceneNow(kBeach, error)) << error;
        Step();
        player = world.FindObjectOfType<PlayerController>();
        ASSERT_TRUE(player);
        hands = player->handAnim.get();
    }
};

TEST_F(PlayerBeachTest, TheStickWalksThePlayerUpTheBeach) {
    Step(10);  // settled on the sand
    const engine::Vec3 start = player->transform().position();
    Down(1, {400, 300});
    Step(3);
    Move(1, {400, 500});
    StepSeconds(2);
    const engine::Vec3 now = player->transform().position();
    EXPECT_LT(now.x, start.x - 8);  // toward the land, at −x
    EXPECT_NEAR(now.z, start.z, 0.1);
    EXPECT_NEAR(now.y, start.y, 0.1);
}

TEST_F(PlayerBeachTest, HoldingFireShootsTheTargetAheadDownAndCountsTheKill) {
    engine::GameObject* target = world.Find("Target 1");
    ASSERT_TRUE(target);
    engine::Ref<engine::GameObject> alive(target);
    Tap(1, TouchPoint(player->aimButton()));  // no spread
    ASSERT_TRUE(player->aiming);
    Down(2, TouchPoint(player->attackButton()));
    for (int i = 0; i < 300 && alive; ++i) Step();
    Up(2, TouchPoint(player->attackButton()));
    Step();
    EXPECT_FALSE(alive);
    EXPECT_EQ(engine::Prefs::GetInt(SavedData::kKills), 1);
    EXPECT_LT(player->currentGun->currentAmmoInMag, player->currentGun->ammoPerMag);
}

}  // namespace
