// The ground from profile keys and draws: its heights, the collider and the drawn bands built
// from them, and fields that make no ground, in code and in a scene file.

#include "engine/data/internal/yaml_scene_source.h"
#include "engine/physics/physics.h"
#include "engine/render/mesh_renderer.h"
#include "engine/terrain/terrain.h"
#include "tests/support/run_game.h"
#include "tests/support/world_fixture.h"

#include <cmath>
#include <fstream>

namespace {

using engine::Terrain;
using engine::TerrainDraw;
using engine::TerrainKey;
using testing_support::LogCapture;

// Puts a sand and grass bank into a test world and compares the heights it reports with the
// collider's samples and the vertices of the drawn bands. MakeBank gives valid fields, and a test
// then changes them in place. Awake has run on the unchanged fields by then, so a test that looks
// at the collider, the bands or the log of a failed build calls Build first, while the height
// tests ask directly. The scene test at the end takes the other way in, through a file whose bad
// field must stop the load.
class TerrainTest : public testing_support::WorldTest {
protected:
    // A bank from 0 m at x 100 up to 10 m at x 0, 100 m along z, smooth (no noise).
    Terrain* MakeBank(std::vector<TerrainKey> keys = {{100, 0, 0}, {0, 10, 0}}) {
        // In a batch, so that Awake sees the fields as a data file would give them.
        engine::World::Batch batch(world);
        auto* o = world.CreateObject("Ground");
        o->transform().SetPosition({-20, 0, 0});
        auto* t = o->AddComponent<Terrain>();
        t->size = {140, 100};
        t->cellSize = 2;
        t->profile = std::move(keys);
        // The bands meet at x 50 and together run from x 120 down to -20, which is the terrain's
        // whole 140 m from its origin at -20. The coverage check depends on that.
        t->bands = {{"Sand", 120, 50, {}, 4}, {"Grass", 50, -20, {}, 5}};
        return t;
    }
    // Ends with a frame, so children are counted and rays are cast only after the world has
    // stepped past the rebuild.
    void Build(Terrain* t) {
        t->Rebuild();
        Step();
    }
};

TEST_F(TerrainTest, ProfileJoinsItsKeysSmoothlyAndHoldsBeyondThem) {
    Terrain* t = MakeBank();
    struct Row {
        float x, height;
    };
    // Between keys the height follows 3t² - 2t³. At x 75, a quarter of the way from 100 to 0, that
    // is 0.1875 - 0.03125 = 0.15625 of the 10 m rise, or 1.5625; a straight line would give 2.5.
    // Outside the keys the end heights hold.
    const Row rows[] = {{100, 0}, {0, 10}, {50, 5}, {75, 1.5625f}, {150, 0}, {-10, 10}};
    for (const Row& r : rows) EXPECT_NEAR(t->ProfileHeight(r.x), r.height, 1e-4f) << "x " << r.x;
}

TEST_F(TerrainTest, KeysInEitherOrderGiveTheSameGround) {
    Terrain* forward = MakeBank({{100, 0, 0}, {40, 3, 0}, {0, 10, 0}});
    // This is no plain reversal: the middle key comes last, so reading the list from its other end
    // would not be enough to pass.
    Terrain* backward = MakeBank({{0, 10, 0}, {100, 0, 0}, {40, 3, 0}});
    for (float x : {95.0f, 60.0f, 40.0f, 20.0f, 1.0f}) EXPECT_FLOAT_EQ(forward->HeightAt(x, 10), backward->HeightAt(x, 10));
}

TEST_F(TerrainTest, DrawLowersTheBankAlongItsFloorAndNowhereElse) {
    Terrain* t = MakeBank();
    // The floor runs along z 50 from 1 m at x 80 to 4 m at x 0, so halfway, at x 40, it is 1 + 3 *
    // 0.5 = 2.5 m, where the bank alone would stand at 6.48 m.
    t->draws = {TerrainDraw{50, 10, 10, 80, 0, 1, 4}};
    struct Row {
        const char* where;
        float x, z, height;
    };
    // A draw may only cut. At x 99 the bank is about 0.003 m high, far below any floor height, so
    // the profile must come through unchanged.
    const Row rows[] = {
        {"on the floor at its mouth", 80, 50, 1},
        {"on the floor at its head", 0, 50, 4},
        {"on the floor halfway", 40, 52, 2.5f},
        {"beside the draw, past its bank", 40, 80, t->ProfileHeight(40)},
        {"where the floor is above the ground", 99, 50, t->ProfileHeight(99)},
    };
    for (const Row& r : rows) EXPECT_NEAR(t->HeightAt(r.x, r.z), r.height, 1e-3f) << r.where;
    // Crosses the floor and both its sides at x 20, where no point may rise above the uncut bank.
    for (float z = 30; z <= 70; z += 2.5f) EXPECT_LE(t->HeightAt(20, z), t->ProfileHeight(20) + 1e-4f) << z;
}

TEST_F(TerrainTest, ColliderAndBandsStandOnTheSameHeights) {
    Terrain* t = MakeBank();
    // Noise and a draw are both switched on before the rebuild, so a collider or band built from
    // the bare profile would miss the heights compared below.
    t->profile[0].roughness = 0.5f;
    t->draws = {TerrainDraw{50, 10, 10, 80, 0, 1, 4}};
    Build(t);
    auto* collider = t->GetComponent<engine::TerrainCollider>();
    ASSERT_NE(collider, nullptr);
    // Samples sit on both edges, hence one more than the cells: 140 / 2 + 1 = 71 and 100 / 2 + 1 =
    // 51.
    EXPECT_EQ(collider->samplesX, 71);
    EXPECT_EQ(collider->samplesZ, 51);
    std::vector<engine::MeshRenderer*> bands = t->GetComponentsInChildren<engine::MeshRenderer>();
    ASSERT_GE(bands.size(), 2u);
    // Between samples the collider is linear, smoothing over a little of the noise.
    for (float x = -18; x < 118; x += 6)
        for (float z = 1; z < 100; z += 7)
            EXPECT_NEAR(collider->SampleHeight({x, 0, z}), t->HeightAt(x, z), 0.15f) << x << ", " << z;
    // Each band's vertices lie on the ground exactly, and the bands cover the whole terrain.
    float covered = 0;
    for (engine::MeshRenderer* band : bands) {
        engine::Vec3 c = band->transform().position(), size = band->size;
        int n = band->terrainResolution;
        // Only pieces that start at z 0 add their width, so a band split along z is still counted
        // once.
        if (std::abs(c.z - size.z / 2) < 1e-3f) covered += size.x;
        for (int i = 0; i <= n; i += 3)
            for (int k = 0; k <= n; k += 2) {
                // Lands exactly on vertex i of n, counted from the piece's low edge. Off the
                // vertices the drawn surface is interpolated, and the tight 1e-3 tolerance would
                // not be fair.
                float x = c.x - size.x / 2 + size.x * static_cast<float>(i) / static_cast<float>(n);
                float z = c.z - size.z / 2 + size.z * static_cast<float>(k) / static_cast<float>(n);
                EXPECT_NEAR(band->SampleHeight(x, z), t->HeightAt(x, z), 1e-3f) << x << ", " << z;
            }
    }
    EXPECT_FLOAT_EQ(covered, 140);
    engine::RaycastHit hit;
    // The static Raycast is given no world, so this one is made current before the call.
    world.MakeCurrent();
    ASSERT_TRUE(engine::Physics::Raycast({40, 50, 20}, {0, -1, 0}, &hit, 100));
    EXPECT_NEAR(hit.point.y, t->HeightAt(40, 20), 0.15f);
}

TEST_F(TerrainTest, RebuildReplacesTheBandsInsteadOfAddingToThem) {
    Terrain* t = MakeBank();
    Build(t);
    // The first count is taken after a full Build, so it already includes the bands, and any left
    // over from the old set would raise the second.
    size_t first = t->transform().children().size();
    Build(t);
    EXPECT_EQ(t->transform().children().size(), first);
}

TEST_F(TerrainTest, BadFieldsNameTheFieldAndLeaveFlatGround) {
    struct Row {
        const char* what;
        std::function<void(Terrain&)> spoil;
        const char* error;
    };
    // Each row spoils one field of a valid bank, so the error can only come from that field. The
    // expected text may be just the start or a part of the message.
    const Row rows[] = {
        {"no keys", [](Terrain& t) { t.profile.clear(); }, "profile: expected at least one key"},
        {"two keys at one place", [](Terrain& t) { t.profile[1].x = 100; }, "profile[1].x: expected a position no other key has"},
        {"negative roughness", [](Terrain& t) { t.profile[0].roughness = -1; }, "profile[0].roughness"},
        {"zero cell", [](Terrain& t) { t.cellSize = 0; }, "cellSize: expected more than 0"},
        {"too many samples", [](Terrain& t) { t.cellSize = 0.01f; }, "cellSize: expected at least size"},
        {"empty size", [](Terrain& t) { t.size.y = 0; }, "size.y: expected more than 0"},
        {"draw without width", [](Terrain& t) { t.draws = {TerrainDraw{50, 0}}; }, "draws[0].width"},
        {"draw of no length", [](Terrain& t) { t.draws = {TerrainDraw{50, 5, 5, 10, 10}}; }, "draws[0].toX"},
        {"band backwards", [](Terrain& t) { t.bands[1].toX = 60; }, "bands[1].toX: expected less than fromX"},
    };
    for (const Row& r : rows) {
        Terrain* t = MakeBank();
        r.spoil(*t);
        std::string error;
        EXPECT_FALSE(t->Validate(error)) << r.what;
        EXPECT_NE(error.find(r.error), std::string::npos) << r.what << ": " << error;
        // A fresh capture for each row, opened after Validate, so the lines found must come from
        // this Build.
        LogCapture log;
        Build(t);
        EXPECT_TRUE(log.Contains("Terrain Ground: ")) << r.what;
        EXPECT_TRUE(log.Contains(r.error)) << r.what;
        // The unspoiled bank is 7.84 m high at x 30, so 0 shows that the earlier ground was not
        // kept.
        EXPECT_FLOAT_EQ(t->HeightAt(30, 30), 0) << r.what;
    }
}

}  // namespace

namespace {

TEST(TerrainSceneTest, SceneWithGroundThatCannotBeMadeIsRefusedNamingObjectAndField) {
    std::string dir = testing_support::MakeTempDir("landfall-terrain");
    std::string path = dir + "/bad_ground.yaml";
    // The stream is a temporary, closed and flushed at the end of this statement, before the
    // loader opens the file.
    std::ofstream(path) << "objects:\n"
                           "  - name: Beach\n"
                           "    children:\n"
                           "      - name: Ground\n"
                           "        components:\n"
                           "          - Terrain: {size: [100, 100], cellSize: 0, profile: [{x: 0, height: 3}]}\n";
    engine::World world;
    world.scenes.SetSource(std::make_shared<engine::YamlSceneSource>(LANDFALL_ASSETS_DIR, world.assets));
    std::string error;
    EXPECT_FALSE(world.scenes.LoadSceneNow(path, error));
    // The message gives the scene by its file name without the extension, then the object's path
    // from the root, the component, the field and the value found.
    EXPECT_NE(error.find("scene \"bad_ground\": Beach/Ground:Terrain.cellSize: expected more than 0, found 0"), std::string::npos) << error;
    // The parent is valid in itself, yet it must not stay behind when its child's component is
    // refused.
    EXPECT_EQ(world.Find("Beach"), nullptr);
}

}  // namespace
