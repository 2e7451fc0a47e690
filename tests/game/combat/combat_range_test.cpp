// The shipped combat templates on a firing range: the player's rifle shoots a practice dummy
// down through the real physics, the kill is counted, and the fifteenth kill brings its medal.

#include "game/combat/bullet.h"
#include "game/combat/entity.h"
#include "game/combat/gun.h"
#include "game/frontend/fade_gui.h"
#include "game/frontend/main_menu.h"
#include "game/progress/saved_data.h"

#include "engine/audio/audio_source.h"
#include "engine/data/internal/yaml_scene_source.h"
#include "tests/support/prefs_fixture.h"

#include <filesystem>

namespace {

using namespace engine;

// Loads a firing range scene with the game's own templates and plays it through: shots, hits, the
// death of the dummy, the kill count in Prefs and the medal that follows. SetUp connects the asset
// loader and the scene source, which LoadRange needs before it can load the scene and fill `gun`
// and `fade`. ShootDown then works the trigger frame by frame, and Dummy looks the target up
// afresh, giving null once it is gone. The last two tests load no range; they feed faulty gun data
// to ParseScene and check the error text.
const std::string kRange = std::string(LANDFALL_TEST_FIXTURES) + "/combat_range.yaml";

class CombatRangeTest : public testing_support::PrefsWorldTest {
protected:
    void SetUp() override {
        PrefsWorldTest::SetUp();
        // The list is static and outlives a single test, so a medal won in one would still be set
        // in the next.
        MainMenu::medalsEarned.assign(6, false);
        world.assets.SetLoader(MakeAssetLoader(AssetsRoot(), world.assets));
        world.scenes.SetSource(std::make_shared<YamlSceneSource>(AssetsRoot(), world.assets));
    }
    // Returns void because the ASSERT macros require it; the objects found are handed over through
    // the two members.
    void LoadRange() {
        std::string error;
        ASSERT_TRUE(world.scenes.LoadSceneNow(kRange, error)) << error;
        Step();
        gun = world.FindObjectOfType<Gun>();
        fade = world.FindObjectOfType<FadeGUI>();
        ASSERT_NE(gun, nullptr);
        ASSERT_NE(fade, nullptr);
    }
    // Holds the trigger until the dummy is gone or `seconds` have passed; the number of shots.
    int ShootDown(Entity* dummy, float seconds = 10) {
        // The dummy is destroyed inside the loop; the Ref notices this and ends it, where the
        // plain pointer would be left dangling.
        Ref<Entity> target(dummy);
        int before = gun->currentAmmoInMag;
        for (int frame = 0; target && frame < static_cast<int>(seconds / kDt); ++frame) {
            gun->Shoot();
            Step();
        }
        return before - gun->currentAmmoInMag;
    }
    Entity* Dummy() {
        GameObject* o = world.Find("Dummy");
        return o ? o->GetComponent<Entity>() : nullptr;
    }
    Gun* gun = nullptr;
    FadeGUI* fade = nullptr;
};

TEST_F(CombatRangeTest, EveryShippedCombatTemplateLoads) {
    for (const char* name : {"Bullet", "Blood", "SandImpact", "WaterImpact", "MetalImpact", "MuzzleFlash",
                             "Grenade", "Explosion", "PracticeDummy", "PracticeDummyDeath"}) {
        // The loader's message is printed with the name, and EXPECT lets the loop go on, so one
        // run reports each template that fails.
        std::string error;
        TemplateRef t = world.assets.Get<Template>(name, &error);
        EXPECT_TRUE(t) << name << ": " << error;
    }
}

TEST_F(CombatRangeTest, TheRifleShootsTheDummyDownAndTheKillCounts) {
    LoadRange();
    Entity* dummy = Dummy();
    ASSERT_NE(dummy, nullptr);
    // 10 health, 2 a round: five rounds, every one on target.
    EXPECT_EQ(ShootDown(dummy), 5);
    EXPECT_EQ(Dummy(), nullptr);
    EXPECT_EQ(Prefs::GetInt(SavedData::kKills, 0), 1);
    GameObject* remains = world.Find("PracticeDummyDeath");
    ASSERT_NE(remains, nullptr);
    // The remains must lie where the dummy stood, 15 m down the range.
    EXPECT_LT(Distance(remains->transform().position(), {0, 0, 15}), 0.01f);
    EXPECT_NE(world.Find("Blood"), nullptr);
    auto* report = gun->GetComponent<AudioSource>();
    ASSERT_NE(report, nullptr);
    EXPECT_FALSE(report->oneShotVoices().empty());  // the last shot still rings
    // The impact effects and the remains clear themselves away.
    StepSeconds(11);
    EXPECT_EQ(world.Find("Blood"), nullptr);
    EXPECT_EQ(world.Find("PracticeDummyDeath"), nullptr);
    EXPECT_TRUE(world.FindObjectsOfType<Bullet>().empty());
}

TEST_F(CombatRangeTest, TheFifteenthKillAwardsTheThirdMedalOnce) {
    // Set before the scene loads, so that anything reading the count at the start already finds
    // 14, and the next kill is the fifteenth.
    Prefs::SetInt(SavedData::kKills, 14);
    LoadRange();
    ShootDown(Dummy());
    EXPECT_EQ(Prefs::GetInt(SavedData::kKills, 0), 15);
    EXPECT_TRUE(MainMenu::medalsEarned[2]);
    // The medal must be in the saved data too, not just in the static list; the third medal has
    // index 2.
    EXPECT_EQ(SavedData::ReadBoolArray(SavedData::kMedalsWon),
              (std::vector<bool>{false, false, true, false, false, false}));
    EXPECT_EQ(fade->medalName(), "Third");
    StepSeconds(5);  // the notice has come and gone
    EXPECT_FLOAT_EQ(fade->medalsAlpha(), 0);

    TemplateRef dummy = world.assets.Get<Template>("PracticeDummy");
    ASSERT_TRUE(dummy);
    GameObject* second = world.Instantiate(*dummy, {0, 0, 15}, Euler(0, 180, 0));
    // Dummy() searches by this name, which the template's own name does not match.
    second->SetName("Dummy");
    Step();
    ShootDown(Dummy());
    EXPECT_EQ(Dummy(), nullptr);
    EXPECT_EQ(Prefs::GetInt(SavedData::kKills, 0), 16);
    StepSeconds(1);
    // The sixteenth kill is counted, but a second later no notice is showing: the medal is
    // announced at 15, not at each kill from there on.
    EXPECT_FLOAT_EQ(fade->medalsAlpha(), 0);
}

TEST_F(CombatRangeTest, TheShippedGrenadeFallsBurstsAndItsExplosionClearsAway) {
    LoadRange();
    TemplateRef grenade = world.assets.Get<Template>("Grenade");
    ASSERT_TRUE(grenade);
    Ref<GameObject> thrown(world.Instantiate(*grenade, {3, 1, 5}, Identity()));
    StepSeconds(2.9f);
    ASSERT_TRUE(thrown);
    // Kept as a value, because the grenade is gone by the time the explosion's place is compared
    // with it.
    Vec3 landed = thrown->transform().position();
    EXPECT_NEAR(landed.y, 0.05f, 0.03f);  // resting on the sand
    EXPECT_EQ(world.Find("Explosion"), nullptr);
    // Takes the time from 2.9 to 3.1 s, across the end of the fuse.
    StepSeconds(0.2f);
    EXPECT_FALSE(thrown);
    GameObject* blast = world.Find("Explosion");
    ASSERT_NE(blast, nullptr);
    EXPECT_LT(Distance(blast->transform().position(), landed), 0.05f);
    auto* bang = blast->GetComponent<AudioSource>();
    ASSERT_NE(bang, nullptr);
    EXPECT_TRUE(bang->isPlaying());
    StepSeconds(6);
    EXPECT_EQ(world.Find("Explosion"), nullptr);
}

TEST_F(CombatRangeTest, ABadGunFieldIsRefusedWithItsFileLineAndField) {
    const std::string file = std::string(LANDFALL_TEST_FIXTURES) + "/combat_bad_gun.yaml";
    std::string text, error;
    ASSERT_TRUE(ReadTextFile(file, text, error)) << error;
    EXPECT_EQ(ParseScene(text, file, &world.assets, error), nullptr);
    EXPECT_NE(error.find("combat_bad_gun.yaml:6:"), std::string::npos) << error;
    EXPECT_NE(error.find("Rifleman:Gun.gunType"), std::string::npos) << error;
    EXPECT_NE(error.find("one of Semi, Auto"), std::string::npos) << error;
}

TEST_F(CombatRangeTest, AGunRateThatCannotFireIsRefusedWithItsLine) {
    for (const char* rate : {"0", "-600"}) {
        const std::string text = std::string("objects:\n  - name: Rifleman\n    components:\n      - Gun:\n") +
                                 "          gunType: Auto\n          shotsPerMinute: " + rate + "\n";
        std::string error;
        EXPECT_EQ(ParseScene(text, "rifle.yaml", &world.assets, error), nullptr) << rate;
        // Here the file name is fixed, so the whole message can be compared. The value stands on
        // the sixth line after ten spaces, the fifteen characters of "shotsPerMinute:" and one
        // more space, hence column 27 for both rates.
        EXPECT_EQ(error, std::string("rifle.yaml:6:27: Rifleman:Gun.shotsPerMinute: expected a rate above 0 shots a minute, "
                                     "found \"") + rate + "\"");
    }
}

}  // namespace
