// The medkit, the water volumes, the grim sight and the ragdoll's three modes.

#include "tests/game/ai/squad_fixture.h"
#include "tests/game/player/player_fixture.h"

#include "game/combat/damage_mental_health.h"
#include "game/combat/medkit.h"
#include "game/combat/ragdoll.h"
#include "game/combat/water_thing.h"

#include "engine/physics/character_joint.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/internal/render_system.h"

namespace {

using player_test::PlayerTest;

// Checks objects that act on whoever touches or sees them, and the ragdoll's handling of its
// bodies. The medkit and water tests pass a collider straight to OnTriggerEnter and OnTriggerExit,
// then step where an effect needs frames to show. Sights and ragdolls do their work during the
// steps themselves. mentalHealth is static, so the tests that read it set it first, and tests that
// loop over cases empty the world after each one.
class PickupsTest : public PlayerTest {
protected:
    // The controller doubles as the player's collider. MakePlayer has to run first, since the
    // component is dereferenced unchecked.
    engine::Collider& PlayerCollider() { return *player->GetComponent<engine::CharacterController>(); }
};

TEST_F(PickupsTest, AMedkitHealsThePlayerFlashesRedAndIsUsedUpOnce) {
    struct Case {
        float health;
    } cases[] = {{3}, {10}};  // a kit taken at full health still flashes and is used up
    for (const Case& c : cases) {
        MakePlayer();
        engine::TemplateRef sound = squad_test::MakeTemplate("PickupTestSound");
        auto* kit = world.CreateObject("Kit")->AddComponent<medkit>();
        // The kit's sound is a template whose instances can be counted by name, which is how a
        // second use would show.
        kit->sound = sound;
        auto* stranger = world.CreateObject("Stranger")->AddComponent<engine::BoxCollider>();
        Step();
        player->health = c.health;
        // Set to a value the kit has no reason to produce, to show that healing leaves the mind
        // alone.
        PlayerController::mentalHealth = 40;
        kit->OnTriggerEnter(*stranger);  // anyone else is ignored
        EXPECT_FLOAT_EQ(player->health, c.health);
        kit->OnTriggerEnter(PlayerCollider());
        // The kit's object is still there until the frame ends, so the kit itself must refuse the
        // second contact.
        kit->OnTriggerEnter(PlayerCollider());  // a second contact in the same frame
        EXPECT_FLOAT_EQ(player->health, player->maxHealth);
        EXPECT_FLOAT_EQ(player->healthBar(), player->fullBarLength());
        EXPECT_FLOAT_EQ(PlayerController::mentalHealth, 40);
        // Gives the red flash time to reach full strength and the used kit time to be removed.
        StepSeconds(0.15f);
        EXPECT_FLOAT_EQ(player->injuryOpacity(), 1);
        EXPECT_EQ(world.Find("Kit"), nullptr);
        int sounds = 0;
        for (auto& o : world.objects())
            if (o->name() == "PickupTestSound") ++sounds;
        EXPECT_EQ(sounds, 1);
        world.DestroySceneObjects();
        world.FlushDestruction();
    }
}

TEST_F(PickupsTest, WaterSlowsThePlayerStandsHimUpAndLeavingGivesFive) {
    MakePlayer();
    auto* water = world.CreateObject("Water")->AddComponent<WaterThing>();
    Step();
    player->moveSpeed = 4;
    // Crouching first, so that standing up is an effect of the water.
    player->SwapCrouch();
    ASSERT_TRUE(player->crouching);
    water->OnTriggerEnter(PlayerCollider());
    EXPECT_FALSE(player->crouching);
    // The speed is set, not halved: 2 is expected here from 4, and again below from the 5 that
    // leaving gives. The earlier speed of 4 does not come back.
    EXPECT_FLOAT_EQ(player->moveSpeed, 2);
    EXPECT_TRUE(hands->GetBool("InWater"));
    water->OnTriggerExit(PlayerCollider());
    EXPECT_FALSE(player->crouching);  // not crouched again
    EXPECT_FLOAT_EQ(player->moveSpeed, 5);
    EXPECT_FALSE(hands->GetBool("InWater"));

    // The hands may already be gone when the player object is being replaced.
    world.Destroy(&hands->gameObject());
    // The hands are really gone after this step, so the next entry has to manage without their
    // animator.
    Step();
    water->OnTriggerEnter(PlayerCollider());
    EXPECT_FLOAT_EQ(player->moveSpeed, 2);
}

class SquadWaterTest : public squad_test::SquadTest {};

TEST_F(SquadWaterTest, OnlyASoldierAshoreWadesButEveryOneIsResetOnLeaving) {
    struct Case {
        bool ashore;
        bool wades;
    } cases[] = {{true, true}, {false, false}};
    for (const Case& c : cases) {
        Allies* a = MakeSoldier({0, 0, 0});
        auto* water = world.CreateObject("Water")->AddComponent<WaterThing>();
        Step();
        // The controller on the animator is what tells a soldier ashore from one riding.
        a->currentAnim->SetController(c.ashore ? ashore : riding);
        a->runSpeed = 3;
        // Differs from runSpeed, so the 3 expected after leaving can only have been copied from
        // there.
        a->agent->speed = 1;
        engine::Collider& body = *a->GetComponent<engine::CapsuleCollider>();
        water->OnTriggerEnter(body);
        EXPECT_EQ(a->currentAnim->GetBool("InWater"), c.wades);
        EXPECT_FLOAT_EQ(a->currentAnim->speed, c.wades ? 0.5f : 1);
        // Neither the wading 0.5 nor the normal 1, so the reset on leaving shows even for the
        // soldier who never waded.
        a->currentAnim->speed = 0.7f;
        water->OnTriggerExit(body);
        EXPECT_FALSE(a->currentAnim->GetBool("InWater"));
        EXPECT_FLOAT_EQ(a->currentAnim->speed, 1);
        EXPECT_FLOAT_EQ(a->agent->speed, 3);
        world.DestroySceneObjects();
        world.FlushDestruction();
    }
}

TEST_F(PickupsTest, AGrimSightCostsTenOnlyIfOnScreenWhenItStarts) {
    MakePlayer();
    // Asked for before the first sight exists, because whether a sight is on screen is a matter of
    // rendering.
    world.Service<engine::RenderSystem>();
    PlayerController::mentalHealth = 50;
    auto sight = [&](engine::Vec3 at) {
        engine::World::Batch batch(world);
        engine::GameObject* o = world.CreateObject("Sight");
        o->transform().SetPosition(at);
        o->AddComponent<engine::MeshRenderer>();
        o->AddComponent<DamageMentalHealth>();
        return o;
    };
    // Behind a player who looks along +z. Its first frame passes off screen, and with it its one
    // chance to cost anything.
    engine::GameObject* behind = sight({0, 1.5f, -10});
    Step();
    EXPECT_FLOAT_EQ(PlayerController::mentalHealth, 50);
    sight({0, 1.5f, 10});
    Step();
    EXPECT_FLOAT_EQ(PlayerController::mentalHealth, 40);
    // Turning to the one behind costs nothing.
    player->xAngle = 180;
    // Now 9 units in front of the turned player and in full view, yet the mind has to stay at 40.
    behind->transform().SetPosition({0, 1.5f, -9});
    StepSeconds(0.5f);
    EXPECT_FLOAT_EQ(PlayerController::mentalHealth, 40);
}

class RagdollTest : public testing_support::WorldTest {
protected:
    // A root with two jointed bodies, one below the water band and one above it.
    Ragdoll* MakeRagdoll(bool animated, bool strip) {
        engine::World::Batch batch(world);
        engine::GameObject* root = world.CreateObject("Body");
        auto* doll = root->AddComponent<Ragdoll>();
        doll->isAnimated = animated;
        doll->destroyItAll = strip;
        engine::Rigidbody* chest = nullptr;
        // Heights on either side of the band from 0 to 2.3, so each body has to be moved.
        for (float y : {-1.0f, 3.0f}) {
            engine::GameObject* part = world.CreateObject("Part", &root->transform());
            part->transform().SetPosition({1, y, 2});
            part->AddComponent<engine::SphereCollider>()->radius = 0.2f;
            auto* rb = part->AddComponent<engine::Rigidbody>();
            // The first part has no joint, so the doll has two bodies and one joint.
            if (chest) part->AddComponent<engine::CharacterJoint>()->connectedBody = chest;
            chest = chest ? chest : rb;
        }
        return doll;
    }
};

TEST_F(RagdollTest, AFloatingBodyIsHeldBetweenZeroAndTwoPointThree) {
    Ragdoll* doll = MakeRagdoll(false, false);
    // The first step fills rB and switches gravity off; the heights are read after the next one.
    Step();
    ASSERT_EQ(doll->rB.size(), 2u);
    for (auto& b : doll->rB) EXPECT_FALSE(b->useGravity);
    Step();
    EXPECT_FLOAT_EQ(doll->rB[0]->transform().position().y, Ragdoll::kFloatBottom);
    EXPECT_FLOAT_EQ(doll->rB[1]->transform().position().y, Ragdoll::kFloatTop);
    // Pushed below the band, it is back at 0 on the next frame.
    doll->rB[1]->transform().SetPosition({1, -0.5f, 2});
    Step();
    EXPECT_FLOAT_EQ(doll->rB[1]->transform().position().y, 0);
    // Holding the body in the band changes its height and leaves its sideways position alone.
    EXPECT_FLOAT_EQ(doll->rB[1]->transform().position().x, 1);
}

// A body held at either edge of the band stops there and falls asleep, rather than pressing on
// and being put back (and woken) every frame.
TEST_F(RagdollTest, AFloatingBodyDrivenPastTheBandComesToRestAtItsEdge) {
    const struct Case {
        // Each body starts 0.1 inside its edge and moves outward at 2, so it arrives after about
        // 0.05 s.
        float y, vy, edge;
    } cases[] = {{2.2f, 2, Ragdoll::kFloatTop}, {0.1f, -2, Ragdoll::kFloatBottom}};
    for (const Case& c : cases) {
        engine::Rigidbody* rb = nullptr;
        Ragdoll* doll = nullptr;
        {
            engine::World::Batch batch(world);
            engine::GameObject* root = world.CreateObject("Body");
            doll = root->AddComponent<Ragdoll>();
            engine::GameObject* part = world.CreateObject("Part", &root->transform());
            part->transform().SetPosition({1, c.y, 2});
            part->AddComponent<engine::SphereCollider>()->radius = 0.2f;
            rb = part->AddComponent<engine::Rigidbody>();
        }
        Step();
        // Set after the first step, once the doll has taken over the body. The sideways 0.5 has to
        // die out as well before the body can sleep, hence the four seconds.
        rb->SetVelocity({0.5f, c.vy, 0});
        StepSeconds(4);
        EXPECT_FLOAT_EQ(rb->transform().position().y, c.edge) << c.y;
        // Exactly 0: the outward speed must be removed, not merely countered by moving the body
        // back.
        EXPECT_EQ(rb->velocity().y, 0) << c.y;
        EXPECT_TRUE(rb->IsSleeping()) << c.y;
        EXPECT_TRUE(doll->alive());
        world.DestroySceneObjects();
        world.FlushDestruction();
    }
}

TEST_F(RagdollTest, AnimatedBodiesAreKinematicAndStrippedOnesLoseJointsAndBodies) {
    struct Case {
        bool animated, strip;
    } cases[] = {{true, false}, {false, true}, {true, true}};
    for (const Case& c : cases) {
        Ragdoll* doll = MakeRagdoll(c.animated, c.strip);
        Step();
        // The list still has both entries where the bodies are to be stripped; the components are
        // looked for after one more step.
        EXPECT_EQ(doll->rB.size(), 2u);
        // Stripped bodies are left out, since their entries may no longer point to anything.
        if (c.animated && !c.strip) {
            for (auto& b : doll->rB) EXPECT_TRUE(b->isKinematic);
        }
        Step();
        const bool anyBody = doll->GetComponentInChildren<engine::Rigidbody>() != nullptr;
        const bool anyJoint = doll->GetComponentInChildren<engine::Joint>() != nullptr;
        // Stripping wins when both flags are set: the third case expects no body and no joint.
        EXPECT_EQ(anyBody, !c.strip) << c.animated << c.strip;
        EXPECT_EQ(anyJoint, !c.strip) << c.animated << c.strip;
        // Neither animated nor floating: left where it is.
        if (c.animated) {
            // The first part was made at -1, below the band, and floating would have lifted it to
            // 0.
            EXPECT_FLOAT_EQ(doll->transform().GetChild(0)->position().y, -1);
        }
        world.DestroySceneObjects();
        world.FlushDestruction();
    }
}

}  // namespace
