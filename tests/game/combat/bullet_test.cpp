// Bullets through the real physics: what they damage, the effect each surface leaves, and
// their end; grenades and their explosions.

#include "tests/game/combat/combat_fixture.h"

#include "game/combat/grenade.h"

namespace {

using namespace engine;
using combat_test::CombatTest;
using combat_test::MakeTemplate;

// Fires real rounds through the physics step and checks who loses health, which marker effect
// appears, how it is turned and when the round is gone; the last tests do the same for a grenade's
// fuse. Fire launches a copy of `shot`, PhysicsSteps or StepSeconds lets it fly, and the test then
// reads the target's health and looks the effects up by name. As that lookup goes by name alone,
// tests that loop call Clear after each pass, or an earlier effect would be found again.
class BulletTest : public CombatTest {
protected:
    // A real round: a small swept sphere carrying a Bullet whose effects are named markers.
    TemplateRef shot = MakeTemplate("CombatTestShot", [](GameObject& o) {
        auto* body = o.AddComponent<Rigidbody>();
        body->useGravity = false;
        body->collisionDetection = CollisionDetection::Continuous;
        o.AddComponent<SphereCollider>()->radius = 0.03f;
        auto* b = o.AddComponent<Bullet>();
        b->damage = 2;
        // The order follows the field's name, blood first and metal last. The markers have no
        // behaviour of their own; their names alone tell the tests which entry was used.
        for (const char* name : {"Blood", "SandImpact", "WaterImpact", "MetalImpact"})
            b->bloodSandWaterMetal.push_back(MakeTemplate(name));
    });

    // The push is given once, along the forward axis of `rotation`. With gravity off the round
    // then keeps a straight line, so a test can work out where it lands.
    GameObject* Fire(Vec3 from, Quat rotation) {
        GameObject* b = world.Instantiate(*shot, from, rotation);
        b->GetComponent<Rigidbody>()->AddForce(Forward(rotation) * 7000.0f);
        return b;
    }
    void PhysicsSteps(int n) { Step(n, 0.02f); }
};

TEST_F(BulletTest, TheStruckColliderDecidesDamageAndEffect) {
    enum class Holder { None, OnCollider, OnParent };
    // An enabled entity, on the collider or on its parent, decides first: it loses 2 of its 10
    // health and bleeds, whatever the tag. A disabled one takes no damage and also suppresses the
    // tag's effect, as the metal row shows. The tag counts only where there is no entity, and
    // `health` is not read in those rows.
    struct Case {
        const char* what;
        Holder entity;
        bool entityEnabled;
        const char* tag;
        const char* effect;  // null: none
        float health;        // of the entity afterwards
    } cases[] = {
        {"a soldier's arm", Holder::OnParent, true, "Untagged", "Blood", 8},
        {"a soldier's body", Holder::OnCollider, true, "Untagged", "Blood", 8},
        {"a switched-off squad body", Holder::OnParent, false, "Untagged", nullptr, 10},
        {"a switched-off collider owner", Holder::OnCollider, false, "Untagged", nullptr, 10},
        {"a limb tagged as sand", Holder::OnParent, true, "Sand", "Blood", 8},
        {"a switched-off body on metal", Holder::OnParent, false, "Metal", nullptr, 10},
        {"untagged ground", Holder::None, true, "Untagged", nullptr, 0},
        {"sand", Holder::None, true, "Sand", "SandImpact", 0},
        {"water", Holder::None, true, "Water", "WaterImpact", 0},
        {"metal", Holder::None, true, "Metal", "MetalImpact", 0},
        {"another tag", Holder::None, true, "Objective", nullptr, 0},
    };
    // Slightly up and to the side, so that a blood effect left unturned would be told apart from
    // one turned along the flight. At the wall this is about 1.4 sideways and 0.5 up, well inside
    // the 6 by 6 face.
    const Quat aim = Euler(-3, 8, 0);
    for (const Case& c : cases) {
        GameObject* soldier = world.CreateObject("Soldier");
        GameObject* struck = Wall("Struck", {0, 1, 10}, {6, 6, 0.5f}, &soldier->transform());
        struck->SetTag(c.tag);
        Entity* entity = nullptr;
        if (c.entity == Holder::OnParent) entity = soldier->AddComponent<Allies>();
        if (c.entity == Holder::OnCollider) entity = struck->AddComponent<Entity>();
        if (entity) entity->SetEnabled(c.entityEnabled);

        // The Ref turns false once the round is destroyed, which a plain pointer could not show.
        Ref<GameObject> round(Fire({0, 1, 0}, aim));
        PhysicsSteps(10);
        EXPECT_FALSE(round) << c.what;
        if (entity) {
            EXPECT_FLOAT_EQ(entity->health, c.health) << c.what;
        }
        int effects = 0;
        for (const char* name : {"Blood", "SandImpact", "WaterImpact", "MetalImpact"}) {
            GameObject* fx = world.Find(name);
            if (!fx) continue;
            ++effects;
            // In rows that expect no effect `c.effect` is null, and EXPECT_STREQ then fails for
            // whichever marker was found.
            EXPECT_STREQ(name, c.effect) << c.what;
            // On the face the round struck.
            EXPECT_NEAR(fx->transform().position().z, 9.75f, 0.05f) << c.what;
            // Only blood is turned along the flight; the surface effects keep the identity
            // rotation.
            Quat expected = std::string(name) == "Blood" ? aim : Identity();
            EXPECT_LT(Angle(fx->transform().rotation(), expected), 2.0f) << c.what;
        }
        EXPECT_EQ(effects, c.effect ? 1 : 0) << c.what;
        Clear();
    }
}

TEST_F(BulletTest, ARoundStrikesAGunnerSizedTargetFromNearAndFar) {
    // A round covers almost three metres a step: a target a sixth of that deep, standing still
    // in front of a wall, must still be what it strikes, wherever the steps fall.
    for (float distance : {10.0f, 20.0f, 30.0f, 40.0f, 50.0f, 60.0f, 70.0f, 86.0f}) {
        GameObject* gunner = Wall("Gunner", {0, 0.65f, distance}, {0.64f, 1.3f, 0.64f});
        Entity* entity = gunner->AddComponent<Entity>();
        // The wall's face is 2.47 m behind the gunner's front, less than a round covers in one
        // step. A single sweep can therefore meet both, and the nearer one has to win.
        Wall("Back Wall", {0, 1, distance + 2.4f}, {6, 6, 0.5f});
        // From below, as from the beach to a bunker's slit.
        Fire({0, 1.17f - distance * std::tan(glm::radians(4.0f)), 0}, Euler(-4, 0, 0));
        PhysicsSteps(100);
        EXPECT_FLOAT_EQ(entity->health, 8) << distance << " m";
        Clear();
    }
}

TEST_F(BulletTest, BloodFollowsTheDirectionTheRoundFlewIn) {
    // Glancing contacts spin a free sphere; the blood must still point along the flight.
    const Quat headings[] = {Euler(0, 15, 0), Euler(0, -40, 0), Euler(-20, 30, 0), Euler(10, 60, 0), Euler(0, 0, 0)};
    for (const Quat& heading : headings) {
        // Large enough for the steepest heading: at a yaw of 60 the round meets the face about 10
        // to the side, and the wall reaches 15.
        GameObject* soldier = Wall("Soldier", {0, 1, 6}, {30, 30, 0.5f});
        soldier->AddComponent<Entity>();
        Fire({0, 1, 0}, heading);
        PhysicsSteps(10);
        GameObject* blood = world.Find("Blood");
        ASSERT_NE(blood, nullptr) << ToEuler(heading).y;
        EXPECT_LT(Angle(blood->transform().rotation(), heading), 0.5f)
            << "flew at " << ToEuler(heading).x << ", " << ToEuler(heading).y << "; blood at "
            << ToEuler(blood->transform().rotation()).x << ", " << ToEuler(blood->transform().rotation()).y;
        Clear();
    }
}

TEST_F(BulletTest, ARoundStrikesOnceEvenWhenItTouchesTwoThingsBeforeItIsGone) {
    // Two actors in the same place, both touched in the same step.
    GameObject* left = Wall("Left", {0, 1, 5}, {2, 2, 0.5f});
    GameObject* right = Wall("Right", {0, 1, 5}, {2, 2, 0.5f});
    Entity* a = left->AddComponent<Entity>();
    Entity* b = right->AddComponent<Entity>();
    Fire({0, 1, 0}, Identity());
    PhysicsSteps(10);
    // Which of the two is struck is left open, so the sum is checked: 20 less one hit of 2. Damage
    // to both would leave 16.
    EXPECT_FLOAT_EQ(a->health + b->health, 18);
}

TEST_F(BulletTest, ARoundThatHitsNothingIsGoneAfterEightSeconds) {
    // Nothing stands in its way, so only its own lifetime can end it; the checks at 7.9 and 8.1 s
    // enclose the eight seconds.
    Ref<GameObject> round(Fire({0, 1, 0}, Euler(-45, 0, 0)));
    StepSeconds(7.9f);
    EXPECT_TRUE(round);
    StepSeconds(0.2f);
    EXPECT_FALSE(round);
}

TEST_F(BulletTest, AGrenadeBecomesItsExplosionWhenTheFuseHasBurntDown) {
    // Two fuse lengths show that the field sets the time. Each is checked 0.05 s before and 0.05 s
    // after it runs out.
    for (float fuse : {3.0f, 0.5f}) {
        GameObject* g = world.CreateObject("Grenade");
        g->transform().SetPositionAndRotation({4, 0.1f, -2}, Euler(0, 30, 0));
        auto* grenade = g->AddComponent<Grenade>();
        grenade->destroyTime = fuse;
        grenade->explosion = MakeTemplate("CombatTestBlast");
        Ref<GameObject> held(g);
        StepSeconds(fuse - 0.05f);
        EXPECT_TRUE(held) << fuse;
        EXPECT_EQ(world.Find("CombatTestBlast"), nullptr) << fuse;
        StepSeconds(0.1f);
        EXPECT_FALSE(held) << fuse;
        GameObject* blast = world.Find("CombatTestBlast");
        ASSERT_NE(blast, nullptr) << fuse;
        // This grenade has no body and does not move, so the explosion must take over exactly the
        // pose set above.
        EXPECT_EQ(blast->transform().position(), Vec3(4, 0.1f, -2));
        EXPECT_LT(Angle(blast->transform().rotation(), Euler(0, 30, 0)), 0.01f);
        Clear();
    }
}

TEST_F(BulletTest, AGrenadeWithoutAnExplosionJustGoes) {
    // `explosion` stays unset: the fuse must still remove the grenade.
    GameObject* g = world.CreateObject("Dud");
    g->AddComponent<Grenade>()->destroyTime = 0.1f;
    Ref<GameObject> held(g);
    StepSeconds(0.2f);
    EXPECT_FALSE(held);
}

}  // namespace
