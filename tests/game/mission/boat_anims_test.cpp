// The landing craft: the run in at any frame rate, the ramps, the release of the riders, the
// hit of a fresh mission and what a resumed one skips; the boat spawner's top-up.

#include "tests/game/ai/squad_fixture.h"

#include "game/mission/boat_anims.h"
#include "game/mission/boat_spawner.h"
#include "game/player/player_controller.h"

namespace {

using squad_test::SquadTest;

// Start and end differ in x alone, so the run covers 240 units and x falls from 300 to 60 on the
// way.
constexpr engine::Vec3 kStart{300, 2, 40};
constexpr engine::Vec3 kEnd{60, 2, 40};

// Builds one craft with its riders and the objects its hit switches, and keeps pointers to them so
// that the tests can step the world and read the state at chosen times.
class BoatAnimsTest : public SquadTest {
protected:
    BoatAnims* craft = nullptr;
    engine::GameObject* explosion = nullptr;
    engine::GameObject* aftermath = nullptr;  // activated 2 s after the hit
    engine::GameObject* wheelhouse = nullptr;  // deactivated then
    PlayerController* rider = nullptr;
    std::vector<Allies*> squad;

    // A craft heading toward the land (yaw 270) with a ramp, two soldiers and, if asked, the
    // player; its travel time and the phase are set before its first frame.
    void MakeCraft(float travelTime, int phase, bool withPlayer = true) {
        Phases::phase = phase;
        // The batch lasts until the function returns, so the craft, its fields and its riders are
        // all in place when it ends.
        engine::World::Batch batch(world);
        engine::GameObject* root = world.CreateObject("Craft");
        root->transform().SetRotation(engine::Euler(0, 270, 0));
        craft = root->AddComponent<BoatAnims>();
        craft->travelTime = travelTime;
        craft->start = kStart;
        craft->end = kEnd;
        craft->ramps = {&world.CreateObject("Ramp", &root->transform())->transform()};
        explosion = world.CreateObject("Hit", &root->transform());
        explosion->SetActive(false);
        aftermath = world.CreateObject("Fire", &root->transform());
        aftermath->SetActive(false);
        wheelhouse = world.CreateObject("Wheelhouse", &root->transform());
        craft->explosion = explosion;
        craft->thingsToActivate = {aftermath};
        craft->thingsToDeactivate = {wheelhouse};
        // The soldiers sit under Seats, two levels below the craft, so the release has to reach
        // further than the craft's direct children.
        engine::GameObject* seats = world.CreateObject("Seats", &root->transform());
        squad = {MakeSoldier({-0.75f, 0.15f, 2.4f}, &seats->transform(), "Rider 1"),
                 MakeSoldier({0.75f, 0.15f, 2.4f}, &seats->transform(), "Rider 2")};
        if (withPlayer) {
            engine::GameObject* p = world.CreateObject("Player", &root->transform());
            p->transform().SetLocalPosition({0, 1, -3.2f});
            rider = p->AddComponent<PlayerController>();
            craft->pC = rider;
        }
    }
    // A rider counts as released only when all four signs agree. A false result therefore means
    // that at least one is missing, not that the rider was left untouched.
    bool Released(Allies* a) {
        return !a->transform().parent() && a->agent->enabled() && a->currentAnim->controllerName() == "Soldier" &&
               a->GetComponent<RandomSpawner>()->enabled();
    }
};

TEST_F(BoatAnimsTest, AResumedPhaseArrivesInTwoSecondsAndReleasesWithNoHit) {
    MakeCraft(2, 1);
    StepSeconds(1.9f);
    EXPECT_FALSE(Released(squad[0]));
    // As x falls towards 60, a greater x means the craft is still short of its end.
    EXPECT_GT(craft->transform().position().x, kEnd.x);
    StepSeconds(0.2f);
    EXPECT_EQ(craft->transform().position(), kEnd);
    for (Allies* a : squad) EXPECT_TRUE(Released(a)) << a->gameObject().name();
    // Runs to 12.1 s, well past the 4 s and 6 s at which a fresh mission with this travel time
    // shows the hit and the swap, so they are skipped and not merely late.
    StepSeconds(10);
    EXPECT_FALSE(explosion->activeSelf());
    EXPECT_FALSE(aftermath->activeSelf());
    EXPECT_TRUE(wheelhouse->activeSelf());
    EXPECT_EQ(rider->transform().parent(), &craft->transform());
    EXPECT_FLOAT_EQ(rider->xAngle, 0);  // not thrown
    EXPECT_FLOAT_EQ(PlayerController::aimSensitivity, 240);
}

TEST_F(BoatAnimsTest, AFreshMissionIsHitTwoSecondsAfterArrivalAndSwapsTwoSecondsLater) {
    MakeCraft(2, 0);
    // With 2 s of travel the hit is due at 4 s and the swap at 6 s. The checks fall at 3.9, 4.1
    // and 6.1 s, close around the hit and just after the swap.
    StepSeconds(3.9f);
    EXPECT_FALSE(explosion->activeSelf());
    StepSeconds(0.2f);
    EXPECT_TRUE(explosion->activeSelf());
    EXPECT_EQ(rider->transform().parent(), nullptr);
    EXPECT_FLOAT_EQ(rider->xAngle, -90);  // thrown
    EXPECT_FALSE(aftermath->activeSelf());
    StepSeconds(2);
    EXPECT_TRUE(aftermath->activeSelf());
    EXPECT_FALSE(wheelhouse->activeSelf());
}

TEST_F(BoatAnimsTest, ACraftWithoutThePlayerShowsItsExplosionAndNothingElse) {
    MakeCraft(1, 0, false);
    // After 1 s of travel the hit would come at 3 s and the swap at 5 s, so by 6 s an unchanged
    // aftermath and wheelhouse are no longer just pending.
    StepSeconds(6);
    EXPECT_TRUE(explosion->activeSelf());
    EXPECT_FALSE(aftermath->activeSelf());
    EXPECT_TRUE(wheelhouse->activeSelf());
}

TEST_F(BoatAnimsTest, AFrameLongerThanTheApproachPutsTheCraftAtStartThenAtEnd) {
    MakeCraft(0.25f, 1);
    Step(1, 0.3f);
    EXPECT_EQ(craft->transform().position(), kStart);
    // This step is 1.2 times the travel time; carried on unchecked, the craft would reach x = 300
    // - 240 * 1.2 = 12 instead of stopping at 60.
    Step(1, 0.3f);
    EXPECT_EQ(craft->transform().position(), kEnd);
}

TEST_F(BoatAnimsTest, TheRampsEndExactlyDownWhateverTheFrameRate) {
    // Some steps do not fit the 1 s approach: at 0.3 s the frames fall at 0.9 and 1.2 s, so the
    // arrival lands inside a frame.
    for (float dt : {1.0f / 60, 1.0f / 7, 0.3f, 0.33f}) {
        MakeCraft(1, 1);
        engine::Transform* ramp = craft->ramps[0].get();
        StepSeconds(3.5f, dt);
        const engine::Vec3 half = ramp->eulerAngles();
        EXPECT_GT(half.x, 5) << dt;  // on its way down
        EXPECT_LT(half.x, 70) << dt;
        StepSeconds(5, dt);
        const engine::Vec3 e = ramp->eulerAngles();
        EXPECT_NEAR(e.x, 75, 1e-3) << dt;
        // 270 is the craft's own yaw, so the ramp has pitched down without turning sideways
        // against the hull.
        EXPECT_NEAR(e.y, 270, 1e-3) << dt;
        EXPECT_NEAR(e.z, 0, 1e-3) << dt;
        // The next pass builds another craft in the same world, so this one is cleared away first.
        world.DestroySceneObjects();
        world.FlushDestruction();
    }
}

TEST_F(BoatAnimsTest, InactiveRidersAreNotReleased) {
    MakeCraft(1, 1);
    squad[1]->gameObject().SetActive(false);
    StepSeconds(1.2f);
    EXPECT_TRUE(Released(squad[0]));
    // Parent and agent are checked one by one, since a false Released would not show that both
    // were left alone.
    EXPECT_EQ(squad[1]->transform().parent()->gameObject().name(), "Seats");
    EXPECT_FALSE(squad[1]->agent->enabled());
}

class BoatSpawnerTest : public SquadTest {};

TEST_F(BoatSpawnerTest, TopsTheTaggedSoldiersUpToAHundredAtTheSpawnPoints) {
    // The number made is 100 less those already there, and never below zero: 97 gives 3, while 120
    // gives 0.
    struct Case {
        int already, made;
    } cases[] = {{97, 3}, {100, 0}, {120, 0}, {0, 100}};
    engine::TemplateRef soldier = squad_test::MakeTemplate("SpawnTestSoldier", "Ally");
    for (const Case& c : cases) {
        BoatSpawner* spawner = nullptr;
        {
            engine::World::Batch batch(world);
            for (int i = 0; i < c.already; ++i) world.CreateObject("Already")->SetTag("Ally");
            for (float z : {0.0f, 50.0f}) {
                engine::GameObject* p = world.CreateObject("Spawn Point");
                p->SetTag("BoatSpawns");
                // The points are turned by 30 degrees so that the identity rotation checked below
                // shows that only their position is used.
                p->transform().SetPositionAndRotation({64, 1, z}, engine::Euler(0, 30, 0));
            }
            spawner = world.CreateObject("Spawner")->AddComponent<BoatSpawner>();
            spawner->soldier = soldier;
        }
        // The spawner has its list of points after this first frame; Spawn is then called
        // directly, without waiting for its timer.
        Step();
        ASSERT_EQ(spawner->spawnPoints.size(), 2u);
        spawner->Spawn();
        int made = 0;
        for (engine::GameObject* o : world.FindGameObjectsWithTag("Ally")) {
            // The soldiers placed beforehand share the tag, so only the name tells the new ones
            // apart.
            if (o->name() != "SpawnTestSoldier") continue;
            ++made;
            const engine::Vec3 p = o->transform().position();
            EXPECT_TRUE(p == engine::Vec3(64, 1, 0) || p == engine::Vec3(64, 1, 50));
            EXPECT_EQ(o->transform().rotation(), engine::Identity());
        }
        EXPECT_EQ(made, c.made) << c.already << " already";
        world.DestroySceneObjects();
        world.FlushDestruction();
    }
}

TEST_F(BoatSpawnerTest, BeginsAfterFortySecondsAndRepeatsEveryTwo) {
    engine::TemplateRef soldier = squad_test::MakeTemplate("SpawnTestSoldier", "Ally");
    {
        engine::World::Batch batch(world);
        world.CreateObject("Spawn Point")->SetTag("BoatSpawns");
        world.CreateObject("Spawner")->AddComponent<BoatSpawner>()->soldier = soldier;
    }
    StepSeconds(39.9f, 0.1f);
    EXPECT_TRUE(world.FindGameObjectsWithTag("Ally").empty());
    StepSeconds(0.2f, 0.1f);
    auto made = world.FindGameObjectsWithTag("Ally");
    ASSERT_EQ(made.size(), 100u);
    for (int i = 0; i < 10; ++i) world.Destroy(made[static_cast<size_t>(i)]);
    // This ends at 41.6 s, short of the repeat due at 42 s, so the ten losses still show; the next
    // 0.6 s passes it and the count is back to 100.
    StepSeconds(1.5f, 0.1f);
    EXPECT_EQ(world.FindGameObjectsWithTag("Ally").size(), 90u);
    StepSeconds(0.6f, 0.1f);
    EXPECT_EQ(world.FindGameObjectsWithTag("Ally").size(), 100u);
}

}  // namespace
