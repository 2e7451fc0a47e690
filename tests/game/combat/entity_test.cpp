// Health, death, the player's kill count and the kill medal.

#include "game/combat/entity.h"
#include "game/frontend/fade_gui.h"
#include "game/frontend/main_menu.h"
#include "game/progress/saved_data.h"
#include "tests/support/prefs_fixture.h"

namespace {

using engine::Prefs;

// Damages bare Entity objects and reads the results: remaining health, removal of the object, the
// object left behind, the kill count in Prefs and the medal flags. Target() makes each victim, and
// a kill counts for the player if playersKill is set before the lethal hit. TakeDamage does its
// work at once, but the victim itself goes only with the next step, so it can still be read, and
// hit, until then. The medal flags are static and are reset in SetUp, which also creates the
// FadeGUI that shows a medal's name.
class EntityTest : public testing_support::PrefsWorldTest {
protected:
    void SetUp() override {
        PrefsWorldTest::SetUp();
        // Six entries, because index 2 is read even in tests that award nothing.
        MainMenu::medalsEarned.assign(6, false);
        fade = world.CreateObject("Overlay")->AddComponent<FadeGUI>();
    }
    Entity* Target(float maxHealth = 10) {
        auto* e = world.CreateObject("Dummy")->AddComponent<Entity>();
        e->maxHealth = maxHealth;
        // The order matters: Awake takes health from maxHealth, so a target given 10 starts with
        // 10.
        e->Awake();  // health follows maxHealth as set by the scene before Awake
        return e;
    }
    FadeGUI* fade = nullptr;
};

TEST_F(EntityTest, HealthAfterDamage) {
    struct Case {
        float damage;
        float health;
        bool dies;
    } cases[] = {
        {10, 0, true},        // exactly 0 kills
        {9.999f, 0.001f, false},
        {25, 0, true},        // overkill clamps to 0
        {-5, 15, false},      // negative damage heals past the maximum
        {0, 10, false},
    };
    for (auto& c : cases) {
        Entity* e = Target();
        // Taken before the damage, since after the step a dead entity can no longer be asked for
        // its object.
        engine::Ref<engine::GameObject> obj(&e->gameObject());
        e->TakeDamage(c.damage);
        // Read before the step, while even a killed entity still exists.
        EXPECT_NEAR(e->health, c.health, 1e-4) << c.damage;
        Step();
        EXPECT_EQ(!obj, c.dies) << c.damage;
    }
}

TEST_F(EntityTest, DeathLeavesItsDeathObjectWhereItStood) {
    auto tmpl = std::make_shared<engine::Template>();
    tmpl->name = "Wreck";
    tmpl->root = engine::GameObject::CreateTemplate("Wreck");
    Entity* e = Target();
    e->deathPrefab = engine::TemplateRef(tmpl);
    // Away from the origin and turned, so that a wreck left in a default pose would fail.
    e->transform().SetPositionAndRotation({3, 0, 4}, engine::Euler(0, 90, 0));
    e->TakeDamage(100);
    // Looked up without a step, so the wreck has to be created inside TakeDamage.
    engine::GameObject* wreck = world.Find("Wreck");
    ASSERT_NE(wreck, nullptr);
    EXPECT_EQ(wreck->transform().position(), engine::Vec3(3, 0, 4));
    EXPECT_NEAR(wreck->transform().eulerAngles().y, 90, 1e-3);
}

TEST_F(EntityTest, OnlyThePlayersKillsCount) {
    Entity* soldiers = Target();
    soldiers->TakeDamage(100);
    // The key must be absent, which is stricter than a count of 0.
    EXPECT_FALSE(Prefs::HasKey(SavedData::kKills));
    Entity* players = Target();
    players->playersKill = true;
    players->TakeDamage(100);
    EXPECT_EQ(Prefs::GetInt(SavedData::kKills, 0), 1);
}

TEST_F(EntityTest, TwoLethalHitsInOneFrameDieOnce) {
    // A blast that reaches one target through two of its colliders hits it twice before the
    // object is gone at the end of the frame.
    auto wreck = std::make_shared<engine::Template>();
    wreck->name = "Wreck";
    wreck->root = engine::GameObject::CreateTemplate("Wreck");
    Entity* e = Target();
    e->deathPrefab = engine::TemplateRef(wreck);
    e->playersKill = true;
    e->TakeDamage(100);
    // Health is already 0 and the object still exists. If death ran again here, the count would be
    // 2 and a second wreck would appear.
    e->TakeDamage(100);
    EXPECT_EQ(e->health, 0);
    EXPECT_EQ(Prefs::GetInt(SavedData::kKills, 0), 1);
    int wrecks = 0;
    for (auto& o : world.objects()) wrecks += o->name() == "Wreck";
    EXPECT_EQ(wrecks, 1);
}

TEST_F(EntityTest, TheFifteenthKillAwardsTheThirdMedalOnce) {
    // The loop's kills therefore bring the count to 14, 15 and 16: one before the medal, the medal
    // itself, and one after it.
    Prefs::SetInt(SavedData::kKills, 13);
    for (int kill = 14; kill <= 16; ++kill) {
        Entity* e = Target();
        e->playersKill = true;
        e->TakeDamage(100);
        EXPECT_EQ(Prefs::GetInt(SavedData::kKills, 0), kill);
        // The flag has to stay set at 16, after the count has moved on.
        EXPECT_EQ(MainMenu::medalsEarned[2], kill >= 15) << kill;
        if (kill == 15) {
            EXPECT_EQ(fade->medalName(), "Third");
            EXPECT_EQ(SavedData::ReadBoolArray(SavedData::kMedalsWon),
                      (std::vector<bool>{false, false, true, false, false, false}));
        }
    }
}

TEST_F(EntityTest, NoMedalWhenTheCountWasAlreadyPastFifteen) {
    // This kill makes 16, so the award depends on the count arriving at 15 and not on its being 15
    // or more.
    Prefs::SetInt(SavedData::kKills, 15);
    Entity* e = Target();
    e->playersKill = true;
    e->TakeDamage(100);
    EXPECT_FALSE(MainMenu::medalsEarned[2]);
    EXPECT_EQ(fade->medalName(), "");
}

TEST_F(EntityTest, AKillCountAtItsLimitStaysThereAndSaysSo) {
    // The largest 32-bit signed value; one more kill would overflow it.
    Prefs::SetInt(SavedData::kKills, 2147483647);
    testing_support::LogCapture log;
    Entity* e = Target();
    e->playersKill = true;
    e->TakeDamage(100);
    EXPECT_EQ(Prefs::GetInt(SavedData::kKills, 0), 2147483647);
    EXPECT_TRUE(log.Contains("\"Kills\" stays at 2147483647"));
    EXPECT_FALSE(MainMenu::medalsEarned[2]);
}

TEST_F(EntityTest, MedalNoticeFadesInHoldsAndFadesOut) {
    fade->ShowMedal("Third");
    // Half a second gives half opacity, so the fade in takes about one second. The next second
    // ends well inside the hold.
    StepSeconds(0.5f);
    EXPECT_NEAR(fade->medalsAlpha(), 0.5f, 0.05f);
    StepSeconds(1.0f);
    EXPECT_FLOAT_EQ(fade->medalsAlpha(), 1.0f);
    world.time.timeScale = 0;  // the hold runs on unscaled time, also while paused
    // The scaled clock stands still for these two seconds. They have to use up the hold, or the
    // 1.1 seconds that follow could not finish the fade out.
    StepSeconds(2.0f);
    world.time.timeScale = 1;
    StepSeconds(1.1f);
    EXPECT_FLOAT_EQ(fade->medalsAlpha(), 0.0f);
}

}  // namespace
