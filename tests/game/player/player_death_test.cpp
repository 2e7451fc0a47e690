// The player's death: the carry to the nearest squad rifleman and the respawn as him, staying
// dead with no rifleman left, and the fall out of the landing craft.

#include "tests/game/player/player_fixture.h"

#include "game/ai/allies.h"
#include "game/frontend/main_menu.h"

#include "engine/nav/nav_mesh_agent.h"

namespace {

using player_test::PlayerTest;

class PlayerDeathTest : public PlayerTest {
protected:
    void SetUp() override {
        PlayerTest::SetUp();
        MainMenu::medalsEarned.assign(6, false);
        Allies::stopped = false;
    }
    // A squad rifleman standing at `at`, turned by `yaw`, with his spawn spot 0.4 up.
    Allies* MakeRifleman(const std::string& name, engine::Vec3 at, float yaw) {
        engine::World::Batch batch(world);
        engine::GameObject* o = world.CreateObject(name);
        o->transform().SetPositionAndRotation(at, engine::Euler(0, yaw, 0));
        auto* a = o->AddComponent<Allies>();
        a->agent = o->AddComponent<engine::NavMeshAgent>();
        engine::GameObject* spot = world.CreateObject("PlayerSpawn", &o->transform());
        spot->SetTag("RifleSpawn");
        spot->transform().SetLocalPosition({0, 0.4f, 0});
        a->playerSpawn = &spot->transform();
        return a;
    }
    // Steps until the player is alive again, or `seconds` have passed; the time it took. The
    // respawn hands control to a fresh player object, which is the one followed from then on.
    float StepUntilAlive(float seconds) {
        float t = 0;
        while (player->dead && t < seconds) {
            Step();
            t += kDt;
            if (auto* now = world.FindObjectOfType<PlayerController>()) player = now;
        }
        return t;
    }
};

TEST_F(PlayerDeathTest, TheCarryEndsAboveTheNearestRiflemansSpotAndHeIsGone) {
    MakePlayer();
    Hold("M1 Garand");
    player->currentGun->currentAmmoInMag = 2;
    Allies* near = MakeRifleman("Near", {10, 0, 5}, 90);
    MakeRifleman("Far", {40, 0, 0}, 0);
    Step();
    const engine::Vec3 spot = near->playerSpawn->position();
    player->TakeDamage(100);
    ASSERT_TRUE(player->dead);
    StepSeconds(3);
    EXPECT_FALSE(near->enabled());  // waiting to be taken over, out of the fight
    const float took = 3 + StepUntilAlive(4);
    EXPECT_NEAR(took, 6, 0.05f);  // back 1 s, up 1 s, over 4 s
    const engine::Vec3 p = player->transform().position();
    EXPECT_NEAR(p.x, spot.x, 1e-4);
    // The body ends 1.25 above the spot; the fresh player object is put where its hands were,
    // at eye height, half a unit higher.
    EXPECT_NEAR(p.y, spot.y + 1.25f + 0.5f, 1e-4);
    EXPECT_NEAR(p.z, spot.z, 1e-4);
    EXPECT_LT(engine::Angle(player->transform().rotation(), engine::Euler(0, 90, 0)), 0.01f);
    EXPECT_FLOAT_EQ(player->health, player->maxHealth);
    EXPECT_EQ(player->currentGun->currentAmmoInMag, player->currentGun->ammoPerMag);
    EXPECT_FLOAT_EQ(FieldOfView(), 60);
    Step();
    EXPECT_TRUE(player->cam->GetChild(0)->gameObject().activeSelf());  // the hands are back
    EXPECT_EQ(world.Find("Near"), nullptr);
    EXPECT_NE(world.Find("Far"), nullptr);
    EXPECT_EQ(PlayerController::deaths, 1);
}

TEST_F(PlayerDeathTest, ARiflemanStillRidingTheCraftIsTakenOnlyOnceHeIsAshore) {
    // A resumed game's craft runs in again with the squad aboard: the nearest rifleman rides it,
    // and the player must not be put into the moving craft (he fell through the sea from it).
    MakePlayer();
    engine::GameObject* craft = world.CreateObject("Landing Craft");
    Allies* riding = MakeRifleman("Riding", {8, 0, 0}, 0);
    riding->transform().SetParent(&craft->transform());
    Step();
    player->TakeDamage(100);
    StepSeconds(12);
    EXPECT_TRUE(player->dead);  // waiting high above while the squad rides
    EXPECT_TRUE(riding->enabled());
    riding->transform().SetParent(nullptr);  // put ashore
    const engine::Vec3 spot = riding->playerSpawn->position();
    StepUntilAlive(8);
    ASSERT_FALSE(player->dead);
    const engine::Vec3 p = player->transform().position();
    EXPECT_NEAR(p.x, spot.x, 1e-3);
    EXPECT_NEAR(p.z, spot.z, 1e-3);
    EXPECT_EQ(world.Find("Landing Craft/Riding"), nullptr);
    EXPECT_EQ(world.Find("Riding"), nullptr);
}

TEST_F(PlayerDeathTest, WithNoRiflemanLeftThePlayerStaysDeadHighAbove) {
    MakePlayer();
    Allies* last = MakeRifleman("Last", {10, 0, 5}, 0);
    Step();
    last->TakeDamage(100);  // the last rifleman falls first: his spot is untagged
    const engine::Vec3 start = player->transform().position();
    player->TakeDamage(100);
    StepSeconds(10);
    EXPECT_TRUE(player->dead);
    const engine::Vec3 p = player->transform().position();
    EXPECT_NEAR(p.y, start.y + 9.25f, 0.05f);  // pulled back and lifted
    EXPECT_NEAR(p.z, start.z - 1, 0.05f);
    EXPECT_NEAR(player->transform().eulerAngles().x, 90, 0.01f);  // looking straight down
}

TEST_F(PlayerDeathTest, TheExplosionFallTakesNineAndAQuarterSecondsWithoutLooking) {
    // A body with no mover, so that only the fall moves it.
    PlayerController* p = nullptr;
    {
        engine::World::Batch batch(world);
        engine::GameObject* o = world.CreateObject("Thrown");
        o->transform().SetPosition({63, 4, 40});
        p = o->AddComponent<PlayerController>();
    }
    Step();
    const engine::Vec3 start = p->transform().position();
    p->ReactToExplosion();
    struct Check {
        float at;
        float sensitivity, speed;
    } checks[] = {{0.2f, 240, 0}, {0.3f, 0, 0}, {9.2f, 0, 0}, {9.3f, 240, 2}};
    float t = 0;
    for (const Check& c : checks) {
        StepSeconds(c.at - t);
        t = c.at;
        EXPECT_FLOAT_EQ(PlayerController::aimSensitivity, c.sensitivity) << c.at;
        EXPECT_FLOAT_EQ(p->moveSpeed, c.speed) << c.at;
    }
    // Up 1 and 2 to its left, 2 down and 2 along -x, 1 and 1, then 10 along -x and 0.725 up.
    const engine::Vec3 d = p->transform().position() - start;
    EXPECT_NEAR(d.x, -13, 1e-3);
    EXPECT_NEAR(d.y, -1.275f, 1e-3);
    EXPECT_NEAR(d.z, -2, 1e-3);
    const engine::Vec3 e = p->transform().eulerAngles();
    EXPECT_NEAR(e.y, 270, 1e-3);
    EXPECT_NEAR(std::fmod(e.z + 180, 360.0f) - 180, 0, 1e-3);
    EXPECT_NEAR(std::fmod(e.x + 180, 360.0f) - 180, 0, 1e-3);
    EXPECT_FALSE(p->dead);
}

}  // namespace
