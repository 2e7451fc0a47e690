// The explosion volume: whom it hurts by side, once per entry; the player's mind and hearing
// instead of the body; squad soldiers told of the blast on entering and leaving.

#include "game/ai/allies.h"
#include "game/combat/damage_other.h"
#include "game/combat/entity.h"
#include "tests/game/player/player_fixture.h"

#include "engine/audio/audio_source.h"

namespace {

using engine::GameObject;
using engine::Vec3;

// Hands colliders to a DamageOther trigger and reads what is left of health, or of mentalHealth
// for the player. Most tests build the volume with Volume() and call OnTriggerEnter or
// OnTriggerExit directly, so the outcome depends on tags and hierarchy and not on where things
// stand. The player test first lets the stepped physics world report an overlap and then makes a
// second entry by hand. mentalHealth is a static of PlayerController, so a test that reads it has
// to set it first.
class DamageOtherTest : public player_test::PlayerTest {
protected:
    // A volume on its own (tagged `side`) or under a root tagged `side`.
    DamageOther* Volume(const char* side, bool underRoot) {
        engine::World::Batch batch(world);
        GameObject* root = world.CreateObject("Blast");
        root->SetTag(side);
        GameObject* holder = root;
        if (underRoot) holder = world.CreateObject("Volume", &root->transform());
        holder->AddComponent<engine::SphereCollider>()->isTrigger = true;
        return holder->AddComponent<DamageOther>();
    }
};

TEST_F(DamageOtherTest, HurtsOnlyTheOtherSide) {
    // The victim is either a collider on the actor's own object, or a limb (an untagged child
    // collider) of an actor; `rootTag` is the tag of the victim's topmost object.
    struct Row {
        const char* volumeSide;
        bool volumeUnderRoot;
        const char* victimTag;
        bool limb;
        // Equal to victimTag for a plain actor without a parent. Where the two differ and the
        // victim is no limb, the loop puts the actor under an extra object that carries this tag.
        const char* rootTag;
        bool hurt;
        const char* why;
    } rows[] = {
        {"Enemy", false, "Ally", false, "Ally", true, "free-standing: the other tag is hurt"},
        {"Enemy", false, "Enemy", false, "Enemy", false, "free-standing: its own tag is spared"},
        {"Ally", true, "Ally", false, "Ally", false, "under a root tagged like the victim"},
        {"Ally", true, "Enemy", false, "Enemy", true, "under a root of the other side"},
        {"Enemy", false, "Untagged", true, "Enemy", false, "a limb of its own side"},
        {"Ally", true, "Untagged", true, "Enemy", true, "a limb of the other side"},
        {"Ally", false, "Ally", false, "Enemy", true, "its own tag, but the root of the other side"},
    };
    for (const Row& r : rows) {
        DamageOther* volume = Volume(r.volumeSide, r.volumeUnderRoot);
        GameObject* actor = world.CreateObject("Actor");
        // In a limb row the actor is the topmost object and takes the root's tag, while the struck
        // child takes victimTag. The fifth row thus gives an Enemy actor with an Untagged limb.
        actor->SetTag(r.limb ? r.rootTag : r.victimTag);
        GameObject* struck = actor;
        if (r.limb) {
            struck = world.CreateObject("Limb", &actor->transform());
            struck->SetTag(r.victimTag);
        } else if (std::string(r.rootTag) != r.victimTag) {
            // Reached by the last row alone: an Ally actor below an Enemy top, struck by an Ally
            // volume.
            GameObject* top = world.CreateObject("Top");
            top->SetTag(r.rootTag);
            actor->transform().SetParent(&top->transform());
        }
        auto* entity = actor->AddComponent<Entity>();
        // Room for two hits of 100 without dying: 500, 400, 300.
        entity->maxHealth = entity->health = 500;
        auto* collider = struck->AddComponent<engine::BoxCollider>();
        volume->OnTriggerEnter(*collider);
        EXPECT_EQ(entity->health, r.hurt ? 400 : 500) << r.why;
        // No exit comes between the two calls, so the volume must not remember whom it has already
        // hurt.
        volume->OnTriggerEnter(*collider);
        EXPECT_EQ(entity->health, r.hurt ? 300 : 500) << r.why << ": each entry is one hit";
        world.DestroySceneObjects();
        // The flush completes the destruction at once, so the next row starts without this row's
        // volume and actor.
        world.FlushDestruction();
    }
}

TEST_F(DamageOtherTest, SquadSoldiersAreToldOnEnteringAndLeaving) {
    DamageOther* volume = Volume("Enemy", false);
    GameObject* o = world.CreateObject("Squad");
    o->SetTag("Ally");
    // The health fields are set on the Allies component itself; no separate Entity is added, and
    // the volume's 100 must come off there.
    auto* ally = o->AddComponent<Allies>();
    ally->maxHealth = ally->health = 500;
    auto* collider = o->AddComponent<engine::BoxCollider>();
    volume->OnTriggerEnter(*collider);
    EXPECT_TRUE(ally->boomed);
    EXPECT_EQ(ally->health, 400);
    // Cleared by hand, otherwise the flag left from entering would hide an exit that sets nothing.
    ally->boomed = false;
    volume->OnTriggerExit(*collider);
    EXPECT_TRUE(ally->boomed);
    EXPECT_EQ(ally->health, 400) << "leaving hurts nothing";
}

TEST_F(DamageOtherTest, ThePlayerInABlastLosesHalfTheMindAndKeepsTheBody) {
    PlayerController* p = MakePlayer();
    ASSERT_NE(p, nullptr);
    // The loss is half of the maximum, not half of what is left: 0.8 - 0.5 gives 0.3, where
    // halving would give 0.4. The second entry would reach -0.2 and stops at 0.
    PlayerController::mentalHealth = p->maxMentalHealth * 0.8f;
    float health = p->health;
    auto* sound = p->GetComponent<engine::AudioSource>();
    ASSERT_NE(sound, nullptr);
    // Starts at full, so that 0.15 can only come from the blast.
    sound->volume = 1;

    // A real blast over the player: the physics world reports the entry.
    {
        engine::World::Batch batch(world);
        GameObject* blast = world.CreateObject("Blast");
        blast->transform().SetPosition(p->transform().position());
        auto* sphere = blast->AddComponent<engine::SphereCollider>();
        sphere->isTrigger = true;
        sphere->radius = 3;
        blast->AddComponent<DamageOther>();
    }
    // The overlap lasts for many physics steps, yet one loss of 0.5 is expected, because an entry
    // is reported once.
    StepSeconds(0.5f);
    EXPECT_NEAR(PlayerController::mentalHealth, p->maxMentalHealth * 0.3f, 1e-4);
    EXPECT_EQ(p->health, health);
    EXPECT_NEAR(sound->volume, 0.15f, 1e-4) << "the blast's ringing";

    // A second entry: clamped at 0.
    world.Destroy(world.Find("Blast"));
    // A destroyed object is gone after the step, which keeps the first blast out of the second
    // entry.
    Step();
    Volume("Untagged", false)->OnTriggerEnter(*p->GetComponent<engine::Collider>());
    EXPECT_EQ(PlayerController::mentalHealth, 0);
    EXPECT_EQ(p->health, health);
}

TEST_F(DamageOtherTest, DestroySelfRemovesTheVolume) {
    DamageOther* volume = Volume("Enemy", true);
    // Becomes false once the object is destroyed; the raw pointer must not be used after the step.
    engine::Ref<GameObject> ref(&volume->gameObject());
    // Called by name, so this also fails if the method can no longer be found under that name.
    EXPECT_TRUE(volume->CallMethod("DestroySelf"));
    Step();
    EXPECT_FALSE(ref);
    EXPECT_TRUE(world.Find("Blast")) << "only the volume's own object";
}

}  // namespace
