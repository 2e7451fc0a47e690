// The navigation mesh and its agents: walking round an obstacle, stopping distance, the stopped
// flag, placing on enable, paths, the mesh cache (loaded when the scene is unchanged, built
// again when it is edited or the file is damaged or planted, never written through a link) and
// meshes baked at build time.

#include "engine/nav/nav_mesh.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/nav/nav_mesh_cache.h"
#include "engine/nav/nav_mesh_source.h"
#include "engine/physics/physics.h"
#include "tests/support/world_fixture.h"

#include <DetourNavMesh.h>

#include <cstddef>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <unistd.h>

namespace {

using namespace engine;
namespace fs = std::filesystem;

// Gives each test a cache directory of its own and a code-built scene, "Field", which can be
// loaded repeatedly. Tests change wallX or the cache files between loads, then ask the navigation
// service where its mesh came from.
class NavTest : public testing_support::WorldTest {
protected:
    void SetUp() override {
        // The process id keeps parallel runs apart and the test name keeps tests of one process
        // apart; leftovers under the same name are cleared before use.
        cacheDir = fs::temp_directory_path() / ("landfall-nav-" + std::to_string(getpid()) + "-" +
                                                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(cacheDir);
        NavMeshWorld::SetCacheDirectory(cacheDir.string());
        // A 40 x 40 m floor with a wall across the middle, 10 m wide, between the agent and its goal.
        world.scenes.RegisterCodeScene("Field", [this](World& w) {
            auto* level = w.CreateObject("Level");
            level->AddComponent<NavMeshSource>();
            auto* floor = w.CreateObject("Floor", &level->transform());
            floor->transform().SetPosition({0, -0.5f, 0});
            // The box is 1 m high and centred at y = -0.5, so the walkable top lies at y = 0, with
            // x and z from -20 to 20.
            floor->AddComponent<BoxCollider>()->size = {40, 1, 40};
            auto* wall = w.CreateObject("Wall", &level->transform());
            // Reads wallX through the captured fixture each time the scene is loaded, so setting
            // wallX and calling Load again stands for an edited scene.
            wall->transform().SetPosition({wallX, 1, 0});
            // With wallX = 0 the wall covers x from -5 to 5 and z from -0.25 to 0.25; the tests'
            // limits of 5 and 0.25 come from here.
            wall->AddComponent<BoxCollider>()->size = {10, 2, 0.5f};
        });
    }
    void TearDown() override {
        // The directory is a static setting that would outlive this fixture, so it is reset before
        // the folder is deleted.
        NavMeshWorld::SetCacheDirectory("");
        fs::remove_all(cacheDir);
    }
    // A successful load doesn't mean that the mesh is finished: tests that look at its origin or
    // hash call WaitUntilReady first.
    void Load() {
        std::string error;
        ASSERT_TRUE(world.scenes.LoadSceneNow("Field", error)) << error;
    }
    NavMeshWorld& nav() { return world.Service<NavMeshWorld>(); }
    // The position is set before the component is added, because enabling the agent moves it to
    // the mesh point nearest to where it stands.
    NavMeshAgent* Agent(Vec3 at) {
        auto* o = world.CreateObject("soldier");
        o->transform().SetPosition(at);
        return o->AddComponent<NavMeshAgent>();
    }
    fs::path cacheDir;
    float wallX = 0;
};

TEST_F(NavTest, AnAgentWalksRoundAWallAndStopsWithinItsStoppingDistance) {
    Load();
    auto* agent = Agent({0, 0, -6});
    agent->stoppingDistance = 1.5f;
    Vec3 goal{0, 0, 6};
    ASSERT_TRUE(agent->SetDestination(goal));
    float widest = 0;
    bool faced = false;
    // Runs at most 900 steps and ends early once the agent has arrived or stands still. The first
    // two passes accept a zero velocity, since the agent may not have started moving yet.
    for (int i = 0; i < 60 * 15 && agent->remainingDistance() > 0 && (i < 2 || agent->velocity() != Vec3(0)); ++i) {
        Step();
        Vec3 p = agent->transform().position();
        widest = std::max(widest, std::abs(p.x));
        // Never through the wall: it changes sides only beyond the wall's ends.
        ASSERT_FALSE(std::abs(p.z) < 0.25f && std::abs(p.x) < 5) << "frame " << i << " at " << p.x << ", " << p.z;
        Vec3 v = agent->velocity();
        // The heading counts only above a speed of 1, where the velocity gives a clear direction,
        // and its vertical part is dropped. One step within 20 degrees is enough.
        if (glm::length(v) > 1 && Angle(agent->transform().forward(), Vec3(v.x, 0, v.z)) < 20) faced = true;
    }
    Vec3 end = agent->transform().position();
    EXPECT_GT(widest, 5);
    // Height is left out, as only the distance along the floor matters. Together with the next
    // check the agent must end between 1.0 and 1.55 m from the goal.
    EXPECT_LE(Distance(Vec3(end.x, 0, end.z), goal), 1.5f + 0.05f);
    EXPECT_GT(Distance(Vec3(end.x, 0, end.z), goal), 1.0f);  // it stopped there rather than going on
    EXPECT_EQ(agent->velocity(), Vec3(0));
    EXPECT_TRUE(faced);
}

TEST_F(NavTest, EnablingPutsTheAgentOnTheNearestPointOfTheMesh) {
    Load();
    // Starts 2.5 m above the floor; the checks want the height corrected and x left at 3, so the
    // nearest point is the one straight below.
    auto* agent = Agent({3, 2.5f, 3});
    EXPECT_TRUE(agent->isOnNavMesh());
    EXPECT_NEAR(agent->transform().position().y, 0, 0.25f);
    EXPECT_NEAR(agent->transform().position().x, 3, 0.01f);
    agent->SetEnabled(false);
    EXPECT_FALSE(agent->isOnNavMesh());
    // Moved while disabled, so it is the enabling below that must find the new place on the mesh.
    agent->transform().SetPosition({-4, 1.5f, -8});
    agent->SetEnabled(true);
    EXPECT_NEAR(agent->transform().position().y, 0, 0.25f);
    EXPECT_NEAR(agent->transform().position().z, -8, 0.01f);
}

TEST_F(NavTest, AStoppedAgentHoldsStillUntilReleased) {
    Load();
    // At x = -10 the agent is 5 m clear of the wall's left end, so the 8 m trip is a straight line
    // and only the flag can hold it up.
    auto* agent = Agent({-10, 0, -10});
    agent->SetDestination({-10, 0, -2});
    StepSeconds(0.5f);
    agent->isStopped = true;
    // Leaves a second for the agent to come to rest before its position is noted; the next second
    // must then show no movement.
    StepSeconds(1);
    Vec3 held = agent->transform().position();
    StepSeconds(1);
    EXPECT_LT(Distance(agent->transform().position(), held), 0.01f);
    EXPECT_EQ(agent->velocity(), Vec3(0));
    // The destination isn't set again: clearing the flag alone has to resume the old trip.
    agent->isStopped = false;
    StepSeconds(4);
    // Uses the agent's own height in the target, so that only the horizontal error is measured.
    EXPECT_LT(Distance(agent->transform().position(), Vec3(-10, agent->transform().position().y, -2)), 0.15f);
}

TEST_F(NavTest, APathGoesRoundTheWall) {
    Load();
    std::vector<Vec3> corners;
    ASSERT_TRUE(NavMesh::CalculatePath({0, 0, -6}, {0, 0, 6}, corners));
    // The corners include both ends, so a straight path has two and a path with a bend at least
    // three.
    ASSERT_GE(corners.size(), 3u);
    float widest = 0;
    for (Vec3 c : corners) widest = std::max(widest, std::abs(c.x));
    EXPECT_GT(widest, 5);
    EXPECT_NEAR(corners.back().z, 6, 0.05f);
}

TEST_F(NavTest, ACachedMeshIsLoadedAndAnEditedSceneBuildsItAgain) {
    Load();
    ASSERT_TRUE(nav().WaitUntilReady());
    EXPECT_EQ(nav().origin(), NavMeshWorld::Origin::Built);
    // The hash stands for the scene's geometry: it must stay the same over an unchanged reload and
    // differ once the wall has moved.
    uint64_t first = nav().hash();
    Load();
    ASSERT_TRUE(nav().WaitUntilReady());
    EXPECT_EQ(nav().origin(), NavMeshWorld::Origin::Cache);
    EXPECT_EQ(nav().hash(), first);
    wallX = 3;  // the scene is edited: the wall moves
    Load();
    ASSERT_TRUE(nav().WaitUntilReady());
    EXPECT_EQ(nav().origin(), NavMeshWorld::Origin::Built);
    EXPECT_NE(nav().hash(), first);
    // The rebuilt mesh is the edited one: the old wall's left end is open now.
    std::vector<Vec3> corners;
    // With wallX = 3 the wall covers x from -2 to 8, so the line at x = -4 is free and has just
    // its two ends as corners. The old wall, from -5 to 5, would have forced a detour.
    ASSERT_TRUE(NavMesh::CalculatePath({-4, 0, -3}, {-4, 0, 3}, corners));
    EXPECT_EQ(corners.size(), 2u);
}

TEST_F(NavTest, ADamagedCacheIsReportedAndBuiltAgain) {
    Load();
    ASSERT_TRUE(nav().WaitUntilReady());
    // Without this check an empty directory would let the loop below damage nothing.
    ASSERT_FALSE(fs::is_empty(cacheDir));
    for (auto& f : fs::directory_iterator(cacheDir)) fs::resize_file(f.path(), 40);
    // Capture begins after the first build, so the lines checked below come from the reload.
    testing_support::LogCapture log;
    Load();
    ASSERT_TRUE(nav().WaitUntilReady());
    EXPECT_EQ(nav().origin(), NavMeshWorld::Origin::Built);
    EXPECT_TRUE(log.Contains("truncated")) << (log.lines.empty() ? "" : log.lines[0]);
    EXPECT_TRUE(log.Contains(cacheDir.string()));
}

// The one cache file of the test, its bytes, and its bytes written back.
std::vector<unsigned char> ReadBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
void WriteBytes(const fs::path& p, const std::vector<unsigned char>& b) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

// Saves the bytes of one good cache file, then for each case damages a copy, puts it in the file's
// place and reloads. Each reload must give one log line with the expected reason, a newly built
// mesh and the good bytes back on disk.
TEST_F(NavTest, ACacheDamagedAnywhereIsRefusedWithOneLineAndBuiltAgain) {
    // The Detour tile data begins right after the cache's own header, so the offsets into Detour's
    // structures are counted from here.
    constexpr size_t kTile = NavMeshCache::kHeaderSize;
    // Copies bytes instead of casting the pointer, since an offset into a byte buffer need not be
    // aligned for an int.
    auto setInt = [](std::vector<unsigned char>& b, size_t at, int v) { std::memcpy(&b[at], &v, sizeof v); };
    auto getInt = [](const std::vector<unsigned char>& b, size_t at) {
        int v;
        std::memcpy(&v, &b[at], sizeof v);
        return v;
    };
    // The polygons follow the header and the vertices (three floats each).
    auto polysAt = [&](const std::vector<unsigned char>& b) {
        // Twelve bytes are three 4-byte floats: with 100 vertices the polygons start 1200 bytes
        // after the end of Detour's header.
        return kTile + sizeof(dtMeshHeader) + 12 * size_t(getInt(b, kTile + offsetof(dtMeshHeader, vertCount)));
    };
    // A case that leaves the checksum wrong tests the outer checks; one with a matching checksum
    // gets past those and must be caught by the checks on the mesh's contents.
    struct Case {
        const char* what;
        std::function<void(std::vector<unsigned char>&)> damage;
        bool checksumMadeToMatch;  // a planted file rather than a damaged one
        const char* reason;
    } cases[] = {
        {"the polygon count raised",
         [&](auto& b) { setInt(b, kTile + offsetof(dtMeshHeader, polyCount), getInt(b, kTile + offsetof(dtMeshHeader, polyCount)) + 1000); },
         false, "checksum does not match"},
        {"a byte of the body flipped", [](auto& b) { b[b.size() / 2] ^= 0x40; }, false, "checksum does not match"},
        {"one byte too many", [](auto& b) { b.push_back(0); }, false, "longer than its header says"},
        {"the polygon count raised, the checksum matching",
         [&](auto& b) { setInt(b, kTile + offsetof(dtMeshHeader, polyCount), getInt(b, kTile + offsetof(dtMeshHeader, polyCount)) + 1000); },
         true, "counts call for"},
        {"the vertex count raised, the checksum matching",
         [&](auto& b) { setInt(b, kTile + offsetof(dtMeshHeader, vertCount), getInt(b, kTile + offsetof(dtMeshHeader, vertCount)) + 7); },
         true, "counts call for"},
        {"a polygon naming a vertex past the table, the checksum matching",
         [&](auto& b) {
             // 0xfff0 is 65520, the number the expected message names. It is written over the
             // first vertex index of the first polygon.
             unsigned short far = 0xfff0;
             const size_t polys = polysAt(b);
             std::memcpy(&b[polys + offsetof(dtPoly, verts)], &far, sizeof far);
         },
         true, "names vertex 65520"},
        {"a polygon naming itself as the neighbour across a shared edge, the checksum matching",
         [&](auto& b) {
             // A ray leaving through that edge would come back in for ever.
             const size_t polys = polysAt(b);
             const int count = getInt(b, kTile + offsetof(dtMeshHeader, polyCount));
             for (int i = 0; i < count; ++i) {
                 dtPoly p;
                 std::memcpy(&p, &b[polys + i * sizeof p], sizeof p);
                 for (int j = 0; j < p.vertCount; ++j)
                     if (p.neis[j] != 0 && !(p.neis[j] & DT_EXT_LINK)) {
                         // Detour stores a neighbour as its index plus one, with 0 for none and
                         // DT_EXT_LINK marking links to other tiles. So i + 1 makes polygon i its
                         // own neighbour: for polygon 0 the stored 1 reads back as neighbour 0, as
                         // in the expected message.
                         p.neis[j] = static_cast<unsigned short>(i + 1);
                         std::memcpy(&b[polys + i * sizeof p], &p, sizeof p);
                         return;
                     }
             }
             // Reached only if no edge inside the tile is shared, in which case there would be
             // nothing to damage.
             FAIL() << "no polygon has a neighbour";
         },
         true, "names neighbour 0 across an edge that polygon does not share"},
        {"a vertex moved 1e38 m away, the checksum matching",
         [&](auto& b) {
             // Finite, but Detour's squared distances to it are not: its closest-point query
             // would find no edge and read through a null pointer.
             const float far = -1.9e38f;
             // Skips two floats to reach the z of vertex 0. Its square, about 3.6e76, is far past
             // the largest float, about 3.4e38, and so becomes infinite.
             std::memcpy(&b[kTile + sizeof(dtMeshHeader) + 2 * sizeof(float)], &far, sizeof far);
         },
         true, "vertex 0 is not a number or lies too far away"},
        {"a negative detail count, the checksum matching",
         [&](auto& b) { setInt(b, kTile + offsetof(dtMeshHeader, detailTriCount), -5); }, true, "impossible"},
    };
    Load();
    ASSERT_TRUE(nav().WaitUntilReady());
    ASSERT_EQ(nav().origin(), NavMeshWorld::Origin::Built);
    // The path is derived from the directory and the mesh hash, so with the scene unchanged each
    // reload looks for this same file.
    const fs::path file = NavMeshCache::PathFor(cacheDir.string(), nav().hash());
    const std::vector<unsigned char> good = ReadBytes(file);
    // The damage functions index straight into the buffer, so it must at least hold both headers.
    ASSERT_GT(good.size(), kTile + sizeof(dtMeshHeader));
    for (const Case& c : cases) {
        std::vector<unsigned char> bytes = good;
        c.damage(bytes);
        if (c.checksumMadeToMatch) {
            // Has to follow the damage, as it sums the bytes as they now are. The sum covers what
            // comes after the cache header, so storing it in that header doesn't change it.
            uint64_t sum = NavMeshCache::Checksum(bytes.data() + kTile, bytes.size() - kTile);
            std::memcpy(&bytes[NavMeshCache::kChecksumOffset], &sum, sizeof sum);
        }
        WriteBytes(file, bytes);
        testing_support::LogCapture log;
        Load();
        ASSERT_TRUE(nav().WaitUntilReady()) << c.what;
        EXPECT_EQ(nav().origin(), NavMeshWorld::Origin::Built) << c.what;
        // Exactly one line: a damaged file must not set off a string of messages.
        ASSERT_EQ(log.lines.size(), 1u) << c.what;
        EXPECT_NE(log.lines[0].find(file.string() + ": "), std::string::npos) << log.lines[0];
        EXPECT_NE(log.lines[0].find(c.reason), std::string::npos) << c.what << ": " << log.lines[0];
        EXPECT_NE(log.lines[0].find("building it again"), std::string::npos) << log.lines[0];
        // The rebuilt mesh replaced the damaged file.
        EXPECT_EQ(ReadBytes(file), good) << c.what;
    }
}

TEST_F(NavTest, TheCacheIsNeverWrittenThroughALink) {
    // A link planted under the temporary name must not let the write overwrite its target.
    const fs::path victim = cacheDir.string() + "-victim.txt";
    WriteBytes(victim, {'k', 'e', 'e', 'p'});
    Load();
    ASSERT_TRUE(nav().WaitUntilReady());
    const fs::path file = NavMeshCache::PathFor(cacheDir.string(), nav().hash());
    // With the cache file gone the next load has to build and write again, which leads it to the
    // temporary name where the link waits.
    fs::remove(file);
    fs::create_symlink(victim, file.string() + ".tmp");
    Load();
    ASSERT_TRUE(nav().WaitUntilReady());
    EXPECT_EQ(ReadBytes(victim), (std::vector<unsigned char>{'k', 'e', 'e', 'p'}));
    // The finished file must be a real one: had the link been renamed into place, the cache would
    // point at the victim.
    EXPECT_FALSE(fs::is_symlink(file));
    EXPECT_TRUE(fs::is_regular_file(file));
    Load();
    ASSERT_TRUE(nav().WaitUntilReady());
    // Shows that the file written despite the link is complete enough to be loaded.
    EXPECT_EQ(nav().origin(), NavMeshWorld::Origin::Cache);

    // A cache file that is a link is refused, and a cache directory that is a link is not used.
    fs::remove(file);
    // This time the link has the final name, so it is met on reading and not on writing.
    fs::create_symlink(victim, file);
    {
        testing_support::LogCapture log;
        Load();
        ASSERT_TRUE(nav().WaitUntilReady());
        EXPECT_TRUE(log.Contains("is a symbolic link")) << (log.lines.empty() ? "" : log.lines[0]);
    }
    EXPECT_EQ(ReadBytes(victim), (std::vector<unsigned char>{'k', 'e', 'e', 'p'}));
    const fs::path elsewhere = cacheDir.string() + "-elsewhere";
    fs::create_directories(elsewhere);
    // The real directory has to go first, because a link can't be created under a name that is
    // taken.
    fs::remove_all(cacheDir);
    fs::create_directory_symlink(elsewhere, cacheDir);
    {
        testing_support::LogCapture log;
        Load();
        ASSERT_TRUE(nav().WaitUntilReady());
        EXPECT_EQ(nav().origin(), NavMeshWorld::Origin::Built);
        EXPECT_TRUE(log.Contains(cacheDir.string() + ": is a symbolic link")) << (log.lines.empty() ? "" : log.lines[0]);
    }
    // Neither reading nor saving may have followed the directory link, so its target stays empty.
    EXPECT_TRUE(fs::is_empty(elsewhere));
    // Removes the link itself and not its target. The target and the victim lie beside cacheDir,
    // out of reach of TearDown, so they are deleted here.
    fs::remove(cacheDir);
    fs::remove_all(elsewhere);
    fs::remove(victim);
}

TEST_F(NavTest, WithoutNavigationGeometryAgentsWaitOffTheMesh) {
    // This scene has no NavMeshSource, so there is no geometry to build a mesh from.
    world.scenes.RegisterCodeScene("Empty", [](World& w) { w.CreateObject("nothing"); });
    std::string error;
    ASSERT_TRUE(world.scenes.LoadSceneNow("Empty", error));
    auto* agent = Agent({0, 0, 0});
    EXPECT_FALSE(agent->SetDestination({1, 0, 1}));
    Step(3);
    EXPECT_FALSE(agent->isOnNavMesh());
    // The agent must also not be moved: after three steps it is still exactly where it was
    // created.
    EXPECT_EQ(agent->transform().position(), Vec3(0));
}

// ---- meshes baked at build time ----

class NavBakeTest : public NavTest {
protected:
    void SetUp() override {
        // Has to run first, since it sets the cacheDir that bakeDir is derived from. Lying inside
        // cacheDir, the bake is deleted by the base TearDown.
        NavTest::SetUp();
        bakeDir = cacheDir / "baked";
    }
    void TearDown() override {
        NavMeshWorld::SetBakedDirectory("");
        NavTest::TearDown();
    }
    // What the build step does: the scene loaded with the bake as its only cache.
    void Bake() {
        // The build saves its mesh to the cache directory, so pointing that at bakeDir produces
        // the bake. The baked directory is pointed elsewhere meanwhile, so that the load doesn't
        // take its mesh from there.
        NavMeshWorld::SetCacheDirectory(bakeDir.string());
        NavMeshWorld::SetBakedDirectory("-");
        Load();
        ASSERT_TRUE(nav().WaitUntilReady());
        // Later loads get a separate cache, so a test can tell a baked mesh from a cached one and
        // see whether anything was written at run time.
        NavMeshWorld::SetCacheDirectory((cacheDir / "runtime").string());
        NavMeshWorld::SetBakedDirectory(bakeDir.string());
    }
    std::vector<std::vector<Vec3>> Paths() {
        const std::pair<Vec3, Vec3> trips[] = {
            {{0, 0, -6}, {0, 0, 6}},     // round the wall
            {{-15, 0, -15}, {15, 0, 15}},  // corner to corner, past the wall
            {{8, 0, 2}, {-8, 0, 2}},     // along it
        };
        std::vector<std::vector<Vec3>> out;
        for (auto [from, to] : trips) {
            out.emplace_back();
            // A trip without a path is reported but keeps its entry, so the results still line up
            // with the trips by index.
            EXPECT_TRUE(NavMesh::CalculatePath(from, to, out.back()));
        }
        return out;
    }
    fs::path bakeDir;
};

TEST_F(NavBakeTest, ABakedMeshGivesTheSamePathsAsOneBuiltAtRunTime) {
    NavMeshWorld::SetBakedDirectory("-");
    NavMeshWorld::SetCacheDirectory("");
    Load();
    ASSERT_TRUE(nav().WaitUntilReady());
    // Makes sure that the reference paths come from a mesh built here; otherwise the comparison
    // below could set a loaded mesh against itself.
    ASSERT_EQ(nav().origin(), NavMeshWorld::Origin::Built);
    auto built = Paths();

    Bake();
    Load();
    // Loaded with the scene: nothing left to wait for.
    EXPECT_TRUE(nav().ready());
    EXPECT_EQ(nav().origin(), NavMeshWorld::Origin::Baked);
    auto baked = Paths();
    ASSERT_EQ(baked.size(), built.size());
    for (size_t i = 0; i < built.size(); ++i) {
        ASSERT_EQ(baked[i].size(), built[i].size()) << "trip " << i;
        // Corners are compared without a tolerance: loading a bake must not change the mesh at
        // all.
        for (size_t c = 0; c < built[i].size(); ++c) EXPECT_EQ(baked[i][c], built[i][c]) << "trip " << i << " corner " << c;
    }
    EXPECT_FALSE(fs::exists(cacheDir / "runtime")) << "a baked mesh is not cached again";
}

TEST_F(NavBakeTest, AStaleBakeIsPassedOverAndTheEditedSceneBuiltAndCached) {
    Bake();
    // The bake was made with the wall at 0. The move changes the hash, so the baked mesh no longer
    // matches this scene.
    wallX = 3;  // edited after the bake
    Load();
    ASSERT_TRUE(nav().WaitUntilReady());
    EXPECT_EQ(nav().origin(), NavMeshWorld::Origin::Built);
    std::vector<Vec3> corners;
    ASSERT_TRUE(NavMesh::CalculatePath({-4, 0, -3}, {-4, 0, 3}, corners));
    EXPECT_EQ(corners.size(), 2u) << "the path must see the moved wall, not the baked one";
    Load();
    ASSERT_TRUE(nav().WaitUntilReady());
    // The first load after the edit built the mesh and saved it to the run-time cache, so the
    // second finds it there although the old bake is still in place.
    EXPECT_EQ(nav().origin(), NavMeshWorld::Origin::Cache);
}

TEST_F(NavBakeTest, ADamagedBakeIsReportedAndTheMeshBuilt) {
    Bake();
    // Cuts the file short but keeps its name, so the load still finds it for this scene and has to
    // notice the damage from its contents.
    for (auto& f : fs::directory_iterator(bakeDir)) fs::resize_file(f.path(), 40);
    testing_support::LogCapture log;
    Load();
    ASSERT_TRUE(nav().WaitUntilReady());
    EXPECT_EQ(nav().origin(), NavMeshWorld::Origin::Built);
    EXPECT_TRUE(log.Contains("baked navigation mesh")) << (log.lines.empty() ? "" : log.lines[0]);
    // The message must name the bake's folder, which tells a maintainer which of the two stores
    // holds the damaged file.
    EXPECT_TRUE(log.Contains(bakeDir.string()));
}

}  // namespace
