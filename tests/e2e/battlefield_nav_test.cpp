// The navigation mesh of the battlefield: an agent walks from the shore up the main draw to
// the top, and a second load takes the mesh from its cache. Built only where the navigation
// layer exists, and run once the battlefield is marked as navigation geometry
// (tools/content/battlefield.py --nav).

#if __has_include("engine/nav/nav_mesh.h")

#include "game/mission/boat_spawner.h"

#include "engine/anim/animator.h"
#include "engine/data/internal/yaml_scene_source.h"
#include "engine/nav/nav_mesh.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/nav/nav_mesh_source.h"
#include "engine/terrain/terrain.h"
#include "tests/support/run_game.h"
#include "tests/support/world_fixture.h"

#include <algorithm>
#include <chrono>
#include <iostream>

namespace {

const std::string kAssets = LANDFALL_ASSETS_DIR;

// Sets up a world on the real assets, with the navigation cache pointed at a directory of the
// fixture's own before any scene loads.
class BattlefieldNavTest : public testing_support::WorldTest {
protected:
    // googletest builds a new fixture for each test, so this directory is requested anew each time
    // and a mesh cached by one test is not meant to serve another.
    std::string cache = testing_support::MakeTempDir("landfall-battlefield-nav");

    void SetUp() override {
        world.MakeCurrent();
        world.assets.SetLoader(engine::MakeAssetLoader(kAssets, world.assets));
        world.scenes.SetSource(std::make_shared<engine::YamlSceneSource>(kAssets, world.assets));
        engine::NavMeshWorld::SetCacheDirectory(cache);
    }
    // The cache directory is set on the class and not on this world, so it would outlast the
    // fixture if it were not reset.
    void TearDown() override { engine::NavMeshWorld::SetCacheDirectory(""); }
    // Loads the scene and waits for its mesh; prints how long both took.
    void Load(const std::string& scene) {
        std::string error;
        auto start = std::chrono::steady_clock::now();
        ASSERT_TRUE(world.scenes.LoadSceneNow(scene, error)) << error;
        Step();
        auto& nav = world.Service<engine::NavMeshWorld>();
        // The tests query the mesh right after Load, so it must not return while a build is still
        // going on. The wait is part of the time printed.
        nav.WaitUntilReady();
        auto ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        std::cout << "[ measured ] \"" << scene << "\" loaded with its navigation mesh ("
                  << (nav.origin() == engine::NavMeshWorld::Origin::Cache ? "from the cache" : "built") << ") in " << ms
                  << " ms\n";
    }
    // Uses the terrain without a check, so call it only after a scene with one has loaded.
    float Ground(float x, float z) { return world.FindObjectOfType<engine::Terrain>()->HeightAt(x, z); }
};

// Sends an agent about 164 units inland along z = 80 and checks both where it ends and how high it
// climbed on the way.
TEST_F(BattlefieldNavTest, AgentWalksFromTheShoreUpTheDrawToTheTop) {
    Load("Omaha");
    if (world.FindObjectsOfType<engine::NavMeshSource>().empty())
        GTEST_SKIP() << "the battlefield is not marked as navigation geometry (tools/content/battlefield.py --nav)";
    auto& nav = world.Service<engine::NavMeshWorld>();
    ASSERT_TRUE(nav.ready()) << nav.lastError();

    auto* soldier = world.CreateObject("Walker");
    soldier->transform().SetPosition({46, Ground(46, 80), 80});
    auto* agent = soldier->AddComponent<engine::NavMeshAgent>();
    Step();
    // Checked before a destination is set, so that a bad starting point is told apart from a
    // missing path.
    ASSERT_TRUE(agent->isOnNavMesh());
    engine::Vec3 top{-118, Ground(-118, 80), 80};
    ASSERT_TRUE(agent->SetDestination(top));
    float highest = 0;
    // Allows at most 6000 steps of 0.02 s, which is 120 s of game time, and stops early within 1.5
    // of the goal. An agent that gets stuck therefore fails the distance check instead of hanging
    // the test.
    for (int i = 0; i < 6000 && glm::length(soldier->transform().position() - top) > 1.5f; ++i) {
        Step(1, 0.02f);
        // The end point alone would not show the route. The draw stays well under 9 while the
        // bluff crest rises above it, so the peak height tells which way the agent went.
        highest = std::max(highest, soldier->transform().position().y);
    }
    engine::Vec3 end = soldier->transform().position();
    EXPECT_LT(glm::length(end - top), 1.5f) << "stopped at " << end.x << ", " << end.y << ", " << end.z;
    EXPECT_LT(highest, 9) << "the way up climbs the draw, not the bluff";
}

// Asks the mesh directly, with no agent: first whether it has a point near each named place, then
// whether paths join the places that matter.
TEST_F(BattlefieldNavTest, MeshCoversTheBeachAndBothDraws) {
    Load("Omaha");
    if (world.FindObjectsOfType<engine::NavMeshSource>().empty())
        GTEST_SKIP() << "the battlefield is not marked as navigation geometry (tools/content/battlefield.py --nav)";
    struct Row {
        const char* place;
        float x, z;
    };
    const Row rows[] = {
        {"the shore, left", 44, -20},   {"the shore, right", 44, 170}, {"the obstacle belt", 30, 100},
        {"the shingle", 12, 60},        {"the flat", -30, 120},        {"the main draw", -90, 80},
        {"the small draw", -90, -5},    {"the top", -118, 80},         {"the plateau", -150, 40},
    };
    for (const Row& r : rows) {
        engine::Vec3 on;
        // Only the return value counts here; the point found is not used.
        EXPECT_TRUE(engine::NavMesh::SamplePosition({r.x, Ground(r.x, r.z), r.z}, on, 1.5f)) << r.place;
    }
    std::vector<engine::Vec3> corners;
    EXPECT_TRUE(engine::NavMesh::CalculatePath({44, Ground(44, -5), -5}, {-118, Ground(-118, -5), -5}, corners))
        << "up the small draw";
    // The bluff face is too steep to climb: from its foot to the crest above, the way goes round
    // by a draw.
    engine::Vec3 foot{-58, Ground(-58, 190), 190}, crest{-86, Ground(-86, 190), 190};
    ASSERT_TRUE(engine::NavMesh::CalculatePath(foot, crest, corners));
    float length = 0;
    // Starts at 1 to add up the legs between neighbours. A path with fewer than two corners has
    // length 0 and fails the check below.
    for (size_t i = 1; i < corners.size(); ++i) length += glm::length(corners[i] - corners[i - 1]);
    EXPECT_GT(length, 4 * glm::length(crest - foot));
}

// Lands six troopers on one spot, the hardest case for keeping them apart, and after the run
// checks each for place, crouch and distance from the others.
TEST_F(BattlefieldNavTest, TheLandingTroopsWadeUpToTheShingleAndTakeCoverApart) {
    Load("Omaha");
    if (world.FindObjectsOfType<engine::NavMeshSource>().empty())
        GTEST_SKIP() << "the battlefield is not marked as navigation geometry (tools/content/battlefield.py --nav)";
    engine::GameObject* spawner = world.Find("Landing Troops");
    ASSERT_NE(spawner, nullptr);
    auto* boats = spawner->GetComponent<BoatSpawner>();
    ASSERT_TRUE(boats && boats->soldier);
    // A wave as the spawner lands it: all at one point in the surf.
    engine::GameObject* point = world.Find("Boat Spawn 2");
    ASSERT_NE(point, nullptr);
    std::vector<engine::GameObject*> wave;
    for (int i = 0; i < 6; ++i) wave.push_back(world.Instantiate(*boats->soldier, point->transform().position(), engine::Identity()));
    for (int i = 0; i < 2500; ++i) Step(1, 0.02f);  // 50 s
    for (size_t i = 0; i < wave.size(); ++i) {
        engine::Vec3 at = wave[i]->transform().position();
        // Inland is towards smaller x, so this bound catches a trooper who stopped too early and
        // the next one who went too far. The band from 4 to 16 lies around the shingle.
        EXPECT_LT(at.x, 16) << "trooper " << i << " stopped at " << at.x << ", " << at.z << " short of the shingle";
        EXPECT_GT(at.x, 4) << "trooper " << i << " ran past the shingle";
        EXPECT_TRUE(wave[i]->GetComponent<engine::Animator>()->GetBool("Crouch")) << "trooper " << i << " in cover";
        // Taking j below i compares each pair once, 15 pairs for six troopers, and no trooper with
        // himself.
        for (size_t j = 0; j < i; ++j)
            EXPECT_GT(glm::length(at - wave[j]->transform().position()), 0.6f) << "troopers " << j << " and " << i << " in a clump";
    }
}

// The first load fills the cache, and because Load waits for the mesh, the second load starts
// after that work is done. The origin is checked only for the second.
TEST_F(BattlefieldNavTest, SecondLoadTakesTheMeshFromTheCache) {
    Load("Omaha");
    if (world.FindObjectsOfType<engine::NavMeshSource>().empty())
        GTEST_SKIP() << "the battlefield is not marked as navigation geometry (tools/content/battlefield.py --nav)";
    Load("Omaha");
    EXPECT_EQ(world.Service<engine::NavMeshWorld>().origin(), engine::NavMeshWorld::Origin::Cache);
}

}  // namespace

#endif
