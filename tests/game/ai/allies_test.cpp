// The squad: the walk into the phase area and its two spreads, turning and firing until the
// squad's script ends at phase 3, the explosion flag, the deaths and their guard.

#include "tests/game/ai/squad_fixture.h"

#include "game/mission/boat_anims.h"
#include "game/player/player_controller.h"

#include "engine/physics/rigidbody.h"

namespace {

using squad_test::SquadTest;

class AlliesTest : public SquadTest {};

TEST_F(AlliesTest, ASoldierInsideItsAreaKeepsItsPlaceAndOneOutsideIsSentIn) {
    MakePhases(0, {0, 1, 0}, {20, 4, 20});
    struct Case {
        engine::Vec3 at;
        bool sent;
    } cases[] = {{{3, 0, -4}, false}, {{0, 0, 40}, true}, {{-15, 0, 0}, true}};
    for (const Case& c : cases) {
        Allies* a = MakeSoldier(c.at);
        Step();
        const engine::Vec3 sentinel{123, 4, 56};
        a->agent->SetDestination(sentinel);
        for (int i = 0; i < 5; ++i) a->CallMethod("MoveToPhase");
        EXPECT_EQ(a->agent->destination() != sentinel, c.sent) << c.at.x << " " << c.at.z;
        EXPECT_FLOAT_EQ(a->agent->stoppingDistance, 0);
        world.Destroy(&a->gameObject());
        Step();
    }
}

TEST_F(AlliesTest, ANearAreaGetsTheNarrowSpreadAndOneThirtyAwayTheWide) {
    // The area spans x and z from -4 to 4 (half-extent e = 4); the soldier stands on the z axis.
    MakePhases(0, {0, 0, 0}, {8, 2, 8});
    struct Case {
        float distance;
        bool wide;
    } cases[] = {{29, false}, {30, true}};
    for (const Case& c : cases) {
        Allies* a = MakeSoldier({0, 0, 4 + c.distance});
        Step();
        // Narrow: x in c.x - e ± e, z in c.z ± e. Wide: x in c.x - e ± 1.5 e, z in c.z ± 1.5 e
        // (c, the area's point nearest the soldier, is (0, 0, 4)).
        int outsideNarrow = 0, outsideWide = 0;
        for (int i = 0; i < 300; ++i) {
            a->CallMethod("MoveToPhase");
            const engine::Vec3 d = a->agent->destination();
            if (d.x < -8 || d.x > 0 || d.z < 0 || d.z > 8) ++outsideNarrow;
            if (d.x < -10 || d.x > 2 || d.z < -2 || d.z > 10) ++outsideWide;
            EXPECT_FLOAT_EQ(d.y, 0);
        }
        EXPECT_EQ(outsideWide, 0) << c.distance;
        EXPECT_EQ(outsideNarrow > 0, c.wide) << c.distance;
        world.Destroy(&a->gameObject());
        Step();
    }
}

TEST_F(AlliesTest, SoldiersTurnAndFireUntilPhaseThreeThenStandStill) {
    struct Case {
        int phase;
        bool acts;
    } cases[] = {{1, true}, {3, false}};
    for (const Case& c : cases) {
        Phases::phase = c.phase;
        Allies::stopped = false;
        Allies* a = MakeSoldier({0, 0, 0});
        engine::GameObject* enemy = world.CreateObject("Enemy");
        enemy->SetTag("Enemy");
        enemy->transform().SetPosition({10, 1, 10});  // in range, 45 degrees to the right
        Step();
        a->attackTarget = &enemy->transform();
        const int magazine = a->mainGun->currentAmmoInMag;
        StepSeconds(1);
        const float yaw = a->transform().eulerAngles().y;
        EXPECT_EQ(std::abs(yaw - 45) < 0.5f, c.acts) << "phase " << c.phase << ": yaw " << yaw;
        EXPECT_EQ(a->mainGun->currentAmmoInMag < magazine, c.acts) << "phase " << c.phase;
        EXPECT_EQ(Allies::stopped, !c.acts);
        world.Destroy(&a->gameObject());
        world.Destroy(enemy);
        Step();
    }
}

TEST_F(AlliesTest, AnExplosionThatDidNotKillIsForgottenTheNextFrame) {
    Allies* a = MakeSoldier({0, 0, 0});
    a->deathPrefab = squad_test::MakeTemplate("SquadTestBody");
    Step();
    a->boomed = true;
    a->TakeDamage(1);
    Step();
    EXPECT_FALSE(a->boomed);
    a->TakeDamage(100);  // a bullet: the animated death, no thrown body
    EXPECT_EQ(world.Find("SquadTestBody"), nullptr);
    EXPECT_TRUE(a->currentAnim->GetBool("Dead"));
}

TEST_F(AlliesTest, DeathsByGunfireAndByExplosion) {
    // The craft carries the player for the riders that die beside him.
    engine::GameObject* craft = nullptr;
    {
        engine::World::Batch batch(world);
        craft = world.CreateObject("Craft");
        craft->AddComponent<BoatAnims>()->SetEnabled(false);
        world.CreateObject("Player", &craft->transform())->AddComponent<PlayerController>();
    }
    struct Case {
        const char* what;
        bool boomed, prefab, withPlayer;
        int thrown;  // of 40 soldiers: -1 some but not all
    } cases[] = {
        {"gunfire", false, true, false, 0},
        {"explosion without a body template", true, false, false, 0},
        {"explosion", true, true, false, -1},
        {"explosion beside the player", true, true, true, 40},
    };
    for (const Case& c : cases) {
        int thrown = 0;
        for (int i = 0; i < 40; ++i) {
            Allies* a = MakeSoldier({0, 0, 0}, c.withPlayer ? &craft->transform() : nullptr);
            if (c.prefab)
                a->deathPrefab = squad_test::MakeTemplate("SquadTestBody", "Untagged", [](engine::GameObject& o) {
                    o.AddComponent<engine::Rigidbody>()->useGravity = false;
                });
            Step();
            EXPECT_EQ(a->ridesWithPlayer(), c.withPlayer);
            a->boomed = c.boomed;
            engine::Ref<Allies> ref = a;
            engine::Ref<engine::Transform> spot = a->playerSpawn;
            a->TakeDamage(100);
            EXPECT_EQ(spot->gameObject().tag(), "Untagged") << c.what;
            EXPECT_EQ(a->gameObject().tag(), "Untagged") << c.what;
            EXPECT_EQ(a->transform().parent(), nullptr) << c.what;
            EXPECT_FALSE(a->agent->enabled()) << c.what;
            const int deathAnim = a->currentAnim->GetInteger("DeathAnim");
            EXPECT_GE(deathAnim, 0);
            EXPECT_LT(deathAnim, 100);
            Step();
            if (!ref) {
                ++thrown;
                engine::GameObject* body = world.Find("SquadTestBody");
                ASSERT_NE(body, nullptr) << c.what;
                EXPECT_GT(body->GetComponent<engine::Rigidbody>()->velocity().y, 0) << c.what;
                world.Destroy(body);
            } else {
                // Animated: the blast death only for an explosion with a body template to
                // throw otherwise; the body stays for now.
                EXPECT_TRUE(ref->currentAnim->GetBool("Dead") || ref->currentAnim->currentStateName().rfind("Death", 0) == 0);
                EXPECT_EQ(ref->currentAnim->GetBool("Boom"), c.boomed && c.prefab) << c.what;
                world.Destroy(&ref->gameObject());
            }
            Step();
        }
        if (c.thrown < 0) {
            EXPECT_GT(thrown, 0) << c.what;
            EXPECT_LT(thrown, 40) << c.what;
        } else {
            EXPECT_EQ(thrown, c.thrown) << c.what;
        }
    }
}

TEST_F(AlliesTest, ASecondDeathChangesNothing) {
    Allies* a = MakeSoldier({0, 0, 0});
    Step();
    a->TakeDamage(100);
    const int deathAnim = a->currentAnim->GetInteger("DeathAnim");
    a->gameObject().SetTag("Ally");  // would be cleared again by a second run
    for (int i = 0; i < 5; ++i) a->Die();
    EXPECT_EQ(a->gameObject().tag(), "Ally");
    EXPECT_EQ(a->currentAnim->GetInteger("DeathAnim"), deathAnim);
    StepSeconds(199);
    EXPECT_NE(world.Find("Soldier"), nullptr);
    StepSeconds(2);
    EXPECT_EQ(world.Find("Soldier"), nullptr);  // removed 200 s after the first death
}

}  // namespace
