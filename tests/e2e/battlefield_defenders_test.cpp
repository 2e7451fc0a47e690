// The soldiers and guns of the battlefield as the scenes hold them: who stands where and
// fights whom in Omaha, every body event answered in a long run, and the skirmish that plays
// out the same way twice under one seed.

#include "game/ai/enemies.h"
#include "game/ai/new_ally.h"
#include "game/ai/turret.h"
#include "game/combat/entity.h"
#include "game/player/player_controller.h"

#if __has_include("engine/data/internal/yaml_scene_source.h")
#include "engine/data/internal/yaml_scene_source.h"
#else
#include "engine/data/internal/yaml_scene_source.h"
#endif
#include "engine/physics/physics.h"
#include "tests/support/run_game.h"
#include "tests/support/world_fixture.h"


namespace {

const std::string kAssets = LANDFALL_ASSETS_DIR;
using testing_support::MakeTempDir;
using testing_support::ReadFile;
using testing_support::RunGame;

// Gives each test a world that reads the real scene and asset files, so these tests check the
// content as much as the code.
class DefendersTest : public testing_support::WorldTest {
protected:
    void SetUp() override {
        world.MakeCurrent();
        world.assets.SetLoader(engine::MakeAssetLoader(kAssets, world.assets));
        world.scenes.SetSource(std::make_shared<engine::YamlSceneSource>(kAssets, world.assets));
    }
    // A failed ASSERT here leaves only this helper, and the calling test goes on. The null checks
    // after a Load therefore matter.
    void Load(const std::string& scene) {
        std::string error;
        ASSERT_TRUE(world.scenes.LoadSceneNow(scene, error)) << error;
    }
};

// Checks the links and tags that the soldiers and guns need in order to fight, then the collision
// layers of the rounds. Soldier counts are lower bounds, so the scene may gain soldiers without
// breaking the test, while the four guns are looked up by exact path.
TEST_F(DefendersTest, OmahaHoldsBothSidesAndTheFourGuns) {
    Load("Omaha");
    int trench = 0, bluff = 0;
    for (Enemies* e : world.FindObjectsOfType<Enemies>()) {
        EXPECT_EQ(e->targetTag, "Ally");
        EXPECT_TRUE(e->gameObject().CompareTag("Enemy"));
        EXPECT_TRUE(e->agent && e->currentAnim && e->mainGun) << e->gameObject().path();
        bool inTrench = e->gameObject().name().starts_with("Trench");
        // Adds a bool as 0 or 1. A trench soldier that is not Stationary, or another that is not
        // Chase, enters neither count but has still passed through the checks above.
        trench += inTrench && e->eType == Enemies::EnemyType::Stationary;
        bluff += !inTrench && e->eType == Enemies::EnemyType::Chase;
    }
    EXPECT_GE(trench, 6);
    EXPECT_GE(bluff, 4);
    auto allies = world.FindObjectsOfType<NewAlly>();
    EXPECT_GE(allies.size(), 10u);
    for (NewAlly* a : allies) {
        EXPECT_TRUE(a->gameObject().CompareTag("Ally"));
        EXPECT_EQ(a->targetTag, "Enemy");
        EXPECT_TRUE(a->reloadNoise && a->deathPrefab);
    }

    // The gun number is compared for player-mode guns only, so the 0 in the two nest rows is a
    // filler. Those rows are checked for their target tag instead.
    struct Row {
        const char* place;
        bool playerMode;
        int gunNum;
    } rows[] = {{"MG Nest 1", false, 0}, {"MG Nest 2", false, 0}, {"Bunker 1", true, 0}, {"Bunker 2", true, 1}};
    for (const Row& r : rows) {
        std::string path = std::string("Battlefield/Defences/") + r.place + "/Turret";
        engine::GameObject* o = world.Find(path);
        // The ASSERTs guard the pointers used below, and end the whole test at the first gun that
        // is missing.
        ASSERT_NE(o, nullptr) << path;
        auto* t = o->GetComponent<Turret>();
        ASSERT_NE(t, nullptr) << path;
        EXPECT_EQ(t->playerIsTarget, r.playerMode) << path;
        EXPECT_EQ(t->shooting, r.playerMode) << path << ": a player-mode gun fires because the scene says so";
        if (r.playerMode) EXPECT_EQ(t->gunNum, r.gunNum) << path;
        else EXPECT_EQ(t->targetTag, "Ally") << path;
        // The gun must be linked to the crew member that is its own child. A link to another gun's
        // user would pass a plain null check.
        EXPECT_EQ(t->user.get(), world.Find(path + "/User")) << path;
        EXPECT_TRUE(t->user->CompareTag("Enemy"));
        EXPECT_NE(t->user->GetComponent<Entity>(), nullptr) << path << ": the crew can be killed";
        EXPECT_TRUE(t->userPrefab && t->mainGun && t->clip) << path;
    }

    // Rounds fly on their own layer, which meets neither rounds nor the trigger layers.
    auto& physics = world.Service<engine::PhysicsWorld>();
    auto round = world.assets.Get<engine::Template>("Bullet");
    ASSERT_TRUE(round);
    int layer = round->root->layer();
    // Layer 0 has to be ruled out first: below, rounds must collide with layer 0 but not with
    // their own layer, which cannot both hold if the two are the same.
    EXPECT_NE(layer, 0);
    EXPECT_FALSE(physics.LayersCollide(layer, layer));
    for (const char* trigger : {"Medkit", "Explosion"})
        EXPECT_FALSE(physics.LayersCollide(layer, world.assets.Get<engine::Template>(trigger)->root->layer())) << trigger;
    EXPECT_FALSE(physics.LayersCollide(layer, world.Find("Battlefield/Water Volume")->layer()));
    EXPECT_TRUE(physics.LayersCollide(layer, 0)) << "the ground, walls and soldiers";
    EXPECT_TRUE(physics.LayersCollide(layer, world.assets.Get<engine::Template>("Player")->root->layer()));
}

// Targets are picked by tag, so the player's tag has to agree with the targetTag of all who should
// fire at it, and differ from that of the allies.
TEST_F(DefendersTest, TheEnemiesTargetTagNamesThePlayerAndItsFreshCopies) {
    Load("Omaha");
    auto* player = world.FindObjectOfType<PlayerController>();
    ASSERT_NE(player, nullptr);
    // The template stands for the players created later: a copy takes its tag from here, not from
    // the player placed in the scene.
    auto fresh = world.assets.Get<engine::Template>("Player");
    ASSERT_TRUE(fresh);
    for (Enemies* e : world.FindObjectsOfType<Enemies>()) {
        EXPECT_TRUE(player->gameObject().CompareTag(e->targetTag)) << e->gameObject().path() << " never fires at the player";
        EXPECT_EQ(fresh->root->tag(), e->targetTag) << "a respawned player is out of " << e->gameObject().path() << "'s sight";
    }
    for (Turret* t : world.FindObjectsOfType<Turret>()) {
        // Guns in player mode are left out, as their target tag is not what the scene sets them up
        // by.
        if (t->playerIsTarget) continue;
        EXPECT_TRUE(player->gameObject().CompareTag(t->targetTag)) << t->gameObject().path();
    }
    // The squad's side does not shoot its own.
    for (NewAlly* a : world.FindObjectsOfType<NewAlly>()) EXPECT_FALSE(player->gameObject().CompareTag(a->targetTag));
}

// Measures from each bunker gun to the places of a phase, without running the fight. The first two
// phases must have no place within reach, and the third must have its sniper start among those
// reached.
TEST_F(DefendersTest, TheBunkerGunsReachTheSnipersPostButNoPlaceOfTheFirstTwoPhases) {
    Load("Omaha");
    std::vector<Turret*> bunkers;
    for (Turret* t : world.FindObjectsOfType<Turret>())
        if (t->playerIsTarget) bunkers.push_back(t);
    ASSERT_EQ(bunkers.size(), 2u);
    // Where the player stands in each phase: its start point, its steps and its givers.
    auto within = [&](const char* phase) {
        // A later phase's content waits switched off, out of reach of Find.
        engine::GameObject* content = nullptr;
        // Walks the mission's children by name, since these can be listed while inactive.
        if (engine::GameObject* mission = world.Find("Mission"))
            for (engine::Transform* c : mission->transform().children())
                if (c->gameObject().name() == phase) content = &c->gameObject();
        // EXPECT rather than ASSERT, because this lambda returns a value and a googletest ASSERT
        // can only return from a void function. The early return below handles the null instead.
        EXPECT_NE(content, nullptr) << phase;
        std::vector<std::string> reached;
        if (!content) return reached;
        // Looks at direct children of the phase only. A place counts when it is within the gun's
        // attackRange and Direction gives more than 0.5 for it. One that both bunkers reach is
        // listed twice.
        for (engine::Transform* place : content->transform().children())
            for (Turret* t : bunkers)
                if (glm::length(place->position() - t->transform().position()) <= t->attackRange &&
                    t->Direction(place->position()) > 0.5f)
                    reached.push_back(place->gameObject().name() + " by " + t->gameObject().path());
        return reached;
    };
    for (const char* early : {"Phase 0", "Phase 1"}) {
        auto reached = within(early);
        // The message is evaluated only when the expectation fails, so front() is not called on an
        // empty list.
        EXPECT_TRUE(reached.empty()) << early << ": " << reached.front();
    }
    auto sniper = within("Phase 2");
    // Entries read "place by gun path", hence the match on the beginning alone. One bunker
    // reaching the post is enough.
    EXPECT_NE(std::find_if(sniper.begin(), sniper.end(), [](const std::string& r) { return r.starts_with("Sniper Start"); }),
              sniper.end())
        << "the bunkers must sweep the sniper's post";
}

// Plays 3000 frames and judges the run by its exit code and log alone. The searches for names
// further down make sure that the absence of the error line does not come from a run in which
// nothing happened.
TEST(DefendersRun, ALongOmahaRunAnswersEveryBodyEvent) {
    std::string dir = MakeTempDir("landfall-defenders");
    auto run = RunGame({"--headless", "--scene", "Omaha", "--frames", "3000", "--log", "--data-dir", dir + "/data"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output.find("reaches no component"), std::string::npos)
        << run.output.substr(run.output.find("reaches no component") - 200, 400);
    // The fight took place: both sides fired and someone fell.
    EXPECT_NE(run.output.find("Defenders/Trench Rifleman"), std::string::npos);
    EXPECT_NE(run.output.find("Beach Riflemen/Beach Rifleman 0/Gun/Muzzle/MuzzleFlash"), std::string::npos);
    EXPECT_NE(run.output.find("ReloadNoise"), std::string::npos) << "allied riflemen reloaded by their clip";
}

// Alive soldiers of each kind in a dump: each soldier's "dead" field within its component.
std::pair<int, int> Alive(const std::string& json) {
    int enemies = 0, allies = 0;
    for (const char* kind : {"Enemies", "NewAlly"}) {
        // The quotes belong to the search text, so a longer type name that merely begins with the
        // same letters does not match.
        const std::string type = std::string("\"type\":\"") + kind + "\"";
        for (size_t at = json.find(type); at != std::string::npos; at = json.find(type, at + 1)) {
            // The field must come before the next closing brace. Without that limit, a component
            // lacking "dead" would be judged by the field of a later one.
            size_t dead = json.find("\"dead\":", at), end = json.find('}', at);
            if (dead == std::string::npos || dead > end) continue;
            // Seven is the length of "dead" with its quotes and colon, so the value is expected
            // right after the colon with no space.
            if (json.compare(dead + 7, 5, "false") != 0) continue;
            (kind[0] == 'E' ? enemies : allies) += 1;
        }
    }
    return {enemies, allies};
}

// Seed 1: on seed 7 the last two soldiers standing fall together, which is a fair end of a
// skirmish but not the one this test is about.
TEST(DefendersRun, TheSkirmishEndsTheSameWayTwice) {
    // Both runs share one data directory but write separate dumps, and get the same seed and
    // number of frames.
    std::string dir = MakeTempDir("landfall-skirmish");
    std::string dumps[2];
    for (int i = 0; i < 2; ++i) {
        std::string out = dir + "/dump" + std::to_string(i) + ".json";
        auto run = RunGame({"--headless", "--scene", "Skirmish", "--frames", "7200", "--seed", "1", "--dump", out,
                            "--data-dir", dir + "/data"});
        ASSERT_EQ(run.exitCode, 0) << run.output;
        dumps[i] = ReadFile(out);
    }
    auto [enemies, allies] = Alive(dumps[0]);
    // True when exactly one side is down to zero: 0 and 3 pass, while 0 and 0 or 2 and 3 fail.
    EXPECT_TRUE((enemies == 0) != (allies == 0)) << "one side wins: " << enemies << " enemies and " << allies << " allies stand";
    // Used in the message below only; the comparison itself rests on the two counts.
    int kills = 20 - enemies - allies;
    // Comparing the survivors first gives a readable message when the outcome differs. The full
    // comparison below also catches runs that end alike but differ in some detail.
    EXPECT_EQ(Alive(dumps[1]), std::make_pair(enemies, allies)) << "the same " << kills << " fall";
    // EXPECT_TRUE on the comparison, as EXPECT_EQ would print both dumps in full on a mismatch.
    EXPECT_TRUE(dumps[0] == dumps[1]) << "the second run's dump differs";
}

}  // namespace
