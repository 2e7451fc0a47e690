// The battlefield as the game reads it: both scenes load from assets/, every template and body
// controller is readable, the ground has its places where the mission expects them, and a
// walker gets from the shore up the main draw to the top.

#include "engine/anim/animator_controller.h"
#include "engine/data/internal/yaml_scene_source.h"
#include "engine/physics/character_controller.h"
#include "engine/render/camera.h"
#include "engine/render/lod_group.h"
#include "engine/render/mesh_renderer.h"
#include "engine/terrain/terrain.h"
#include "tests/support/world_fixture.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <iostream>

namespace {

const std::string kAssets = LANDFALL_ASSETS_DIR;

// Loads the shipped scenes into a test world. Helpers cover two things the tests need beyond the
// engine's own lookups: finding inactive objects, and reading the ground height at a point.
class BattlefieldTest : public testing_support::WorldTest {
protected:
    void SetUp() override {
        world.MakeCurrent();
        world.assets.SetLoader(engine::MakeAssetLoader(kAssets, world.assets));
        world.scenes.SetSource(std::make_shared<engine::YamlSceneSource>(kAssets, world.assets));
    }
    // Loads a scene, runs one frame and prints the time and the triangle counts. A load error
    // fails the test, but only leaves this helper, so the caller continues.
    void Load(const std::string& scene) {
        std::string error;
        auto start = std::chrono::steady_clock::now();
        ASSERT_TRUE(world.scenes.LoadSceneNow(scene, error)) << error;
        Step();
        auto ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        // Measured, never asserted: the figure is for the reader of the test output.
        // What the main camera draws: in its view, and the level of detail its distance picks.
        size_t triangles = 0, all = 0;
        engine::Camera* camera = engine::Camera::main();
        for (auto* r : world.FindObjectsOfType<engine::MeshRenderer>()) {
            size_t n = r->sharedMesh()->triangleCount();
            all += n;
            auto* lod = r->GetComponentInParent<engine::LODGroup>();
            // A renderer outside any LODGroup counts as soon as it is in view. One inside a group
            // must also be in the level shown at this distance, or the levels of one object would
            // be added together.
            if (camera && camera->SeesBounds(r->bounds()) && (!lod || lod->Shows(*camera, *r))) triangles += n;
        }
        std::cout << "[ measured ] \"" << scene << "\" loaded and ran its first frame in " << ms << " ms; the main camera draws "
                  << triangles << " of its " << all << " triangles\n";
    }
    // Active or not.
    engine::GameObject* FindAny(const std::string& path) {
        for (auto& o : world.objects())
            if (o->path() == path) return o.get();
        return nullptr;
    }
    float Ground(float x, float z) {
        auto* terrain = world.FindObjectOfType<engine::Terrain>();
        // The value for a missing terrain lies far below any expected height, so the height checks
        // fail with their place names instead of crashing.
        return terrain ? terrain->HeightAt(x, z) : -1000;
    }
};

// Checks the craft, its passengers and the tagged places that the mission looks for. Exact counts
// are used where the number matters, lower bounds where more would do no harm.
TEST_F(BattlefieldTest, OmahaHoldsTheBattlefieldAndTheCraftWithItsSquad) {
    // Has to exist before Load, so that problems reported while loading are captured.
    testing_support::LogCapture log;
    Load("Omaha");
    // The advertising components' development lines aside, nothing is reported.
    EXPECT_TRUE(log.problems.empty()) << log.problems.front();
    engine::GameObject* craft = world.Find("Landing Craft");
    ASSERT_NE(craft, nullptr);
    EXPECT_NE(world.Find("Landing Craft/Ramp/Plate"), nullptr);
    EXPECT_NE(world.Find("Landing Craft/Seats/Player"), nullptr);
    // The hit waits, inactive, for the shell.
    engine::GameObject* hit = FindAny("Landing Craft/Hit");
    ASSERT_NE(hit, nullptr);
    EXPECT_FALSE(hit->activeSelf());
    // The player rides with the six riflemen, on their side.
    int squad = 0, player = 0;
    // Counts direct children tagged "Ally" only. The "Player" under "Seats" sits one level deeper
    // and is not counted, so a player total of 1 means the one riding in the craft itself.
    for (engine::Transform* child : craft->transform().children()) {
        if (!child->gameObject().CompareTag("Ally")) continue;
        ++(child->gameObject().name() == "Player" ? player : squad);
    }
    EXPECT_EQ(squad, 6);
    EXPECT_EQ(player, 1);
    EXPECT_EQ(world.FindGameObjectsWithTag("RifleSpawn").size(), 6u);
    EXPECT_GE(world.FindGameObjectsWithTag("Bomb").size(), 1u);
    EXPECT_GE(world.FindGameObjectsWithTag("BoatSpawns").size(), 1u);
    EXPECT_EQ(world.Find("Medkits")->transform().childCount(), 3);
    EXPECT_EQ(world.FindGameObjectsWithTag("MainCamera").size(), 1u);
    for (const char* turret : {"MG Nest 1/Turret/User", "MG Nest 2/Turret/User", "Bunker 1/Turret/User", "Bunker 2/Turret/User"})
        EXPECT_NE(world.Find(std::string("Battlefield/Defences/") + turret), nullptr) << turret;
}

// Looks at what is switched off in the menu scene as much as at what is on, since an object left
// active would show up in the menu from the start.
TEST_F(BattlefieldTest, MainMenuHoldsTheOptionsSoldiersTheFallenAndTheEndCamera) {
    Load("Main Menu");
    // The menu shows its view; the options page and the closing sequence activate the rest.
    ASSERT_NE(engine::Camera::main(), nullptr);
    EXPECT_EQ(engine::Camera::main()->gameObject().name(), "Main Camera");
    engine::GameObject* soldiers = FindAny("Options Soldiers");
    ASSERT_NE(soldiers, nullptr);
    ASSERT_EQ(soldiers->transform().childCount(), 4);
    // Each soldier must be off by its own flag: activeSelf ignores the parent, so an inactive
    // parent alone would not pass.
    for (engine::Transform* s : soldiers->transform().children()) EXPECT_FALSE(s->gameObject().activeSelf());
    engine::GameObject* bodies = FindAny("Bodies");
    ASSERT_NE(bodies, nullptr);
    EXPECT_FALSE(bodies->activeSelf());
    EXPECT_GE(bodies->transform().childCount(), 10);
    engine::GameObject* endCamera = FindAny("End Camera");
    ASSERT_NE(endCamera, nullptr);
    EXPECT_FALSE(endCamera->activeSelf());
    ASSERT_NE(endCamera->GetComponent<engine::Camera>(), nullptr);
    // The camera's object is off but the component itself is enabled, so activating the object is
    // all that is needed to use this view.
    EXPECT_TRUE(endCamera->GetComponent<engine::Camera>()->enabled());
    EXPECT_EQ(FindAny("End Path")->transform().childCount(), 3);
}

// Samples the terrain at named points and compares each height with a band, which leaves room to
// reshape the ground a little.
TEST_F(BattlefieldTest, PlacesStandWhereTheMissionExpectsThem) {
    Load("Omaha");
    struct Row {
        const char* place;
        float x, z, low, high;
    };
    // The bands are tied to a sea level of 2. Ground from 0.5 to 1.9 in the surf means water 0.1
    // to 1.5 deep, and the shore line's 1.8 to 2.2 lies around the surface.
    const Row rows[] = {
        {"the surf, wading deep", 60, 40, 0.5f, 1.9f},
        {"the shore line, at the water", 46, 40, 1.8f, 2.2f},
        {"the obstacle belt", 30, 40, 2.3f, 3.0f},
        {"the shingle", 12, 100, 2.9f, 3.6f},
        {"the flat", -30, 40, 2.6f, 3.8f},
        {"the bluff crest above the nests", -84, 30, 12, 17},
        {"the draw, halfway up", -84, 80, 3.5f, 6.5f},
        {"the top of the draw", -118, 80, 4.5f, 7},
    };
    for (const Row& r : rows) {
        float h = Ground(r.x, r.z);
        EXPECT_GE(h, r.low) << r.place;
        EXPECT_LE(h, r.high) << r.place;
    }
    // Moving the sea would make the depths above wrong even if no ground height changed, so its
    // level is fixed here too.
    auto* sea = world.Find("Battlefield/Sea");
    ASSERT_NE(sea, nullptr);
    EXPECT_FLOAT_EQ(sea->transform().position().y, 2);
}

// Walks a character straight at the goal with no path finding, so the draw itself has to be open
// along z = 80.
TEST_F(BattlefieldTest, WalkerGoesFromTheShoreUpTheDrawToTheTop) {
    Load("Omaha");
    auto* walker = world.CreateObject("Walker");
    walker->transform().SetPosition({46, Ground(46, 80) + 1.2f, 80});
    auto* mover = walker->AddComponent<engine::CharacterController>();
    mover->height = 1.8f;
    mover->radius = 0.35f;
    // Lets the walker drop from its starting height and settle before it begins to move.
    Step(5, 0.02f);
    const engine::Vec3 goal{-118, 0, 80};
    float highest = 0;
    // At speed 5 the 164 units take about 33 s, or some 1640 steps. The limit of 12000 steps, 240
    // s, is there to end a walk that gets stuck.
    for (int i = 0; i < 12000; ++i) {
        engine::Vec3 p = walker->transform().position();
        // Worked out again at each step and without height, so sideways drift is corrected and the
        // goal's y of 0 plays no part.
        engine::Vec3 to{goal.x - p.x, 0, goal.z - p.z};
        // Leaving here also keeps a zero-length vector from reaching Normalized.
        if (glm::length(to) < 1) break;
        mover->SimpleMove(engine::Normalized(to) * 5.0f);
        Step(1, 0.02f);
        highest = std::max(highest, walker->transform().position().y);
    }
    engine::Vec3 end = walker->transform().position();
    EXPECT_LT(end.x, -116) << "stopped at " << end.x << ", " << end.y << ", " << end.z;
    EXPECT_NEAR(end.z, 80, 1);
    // Catches a walker that reached the right x and z but fell through the ground.
    EXPECT_GT(end.y, Ground(end.x, end.z) - 0.1f);
    // The top of the draw is at most 7 high and the bluff crest at least 12, so 9 separates the
    // two routes.
    EXPECT_LT(highest, 9) << "the way up the draw climbs no bluff";
}

// Drops each ragdoll on the beach and lets it fall for 3 s, then checks that its limbs are still
// near the chest and above the ground.
TEST_F(BattlefieldTest, RagdollFallsOnTheSandInOnePiece) {
    Load("Omaha");
    for (const char* name : {"AllyRagdoll", "EnemyRagdoll"}) {
        auto ragdoll = world.assets.Get<engine::Template>(name);
        ASSERT_TRUE(ragdoll) << name;
        // The quaternion lists w first, so this is no rotation.
        engine::GameObject* body = world.Instantiate(*ragdoll, {30, Ground(30, 100) + 0.5f, 100}, engine::Quat(1, 0, 0, 0));
        Step(150, 0.02f);
        engine::Vec3 chest = world.Find(std::string(name) + "/Chest")->transform().position();
        for (const char* part : {"Head", "ArmL", "ArmR", "LegL", "LegR"}) {
            engine::Vec3 p = world.Find(std::string(name) + "/" + part)->transform().position();
            // A limb further than 1.2 from the chest means the body has come apart.
            EXPECT_LT(glm::length(p - chest), 1.2f) << name << "/" << part;
            EXPECT_GT(p.y, Ground(p.x, p.z) - 0.3f) << name << "/" << part << " sank into the sand";
        }
        world.Destroy(body);
        // Runs a frame after the removal before the next body falls at the same spot.
        Step();
    }
}

// Takes the names from the folders themselves, so a newly added asset file is tested without a
// change here.
TEST_F(BattlefieldTest, EveryTemplateAndControllerReads) {
    for (const char* folder : {"templates", "controllers", "anims", "effects", "sounds"}) {
        for (auto& entry : std::filesystem::directory_iterator(kAssets + "/" + folder)) {
            // The name is the file name without its last extension, which is how the assets are
            // asked for.
            std::string name = entry.path().stem().string();
            // Turns the folder into the kind that Find expects. The last branch takes whatever is
            // left, so a folder added to the list above needs a branch of its own or it is read as
            // "clip".
            std::string kind = std::string(folder) == "templates" ? "template"
                             : std::string(folder) == "controllers" ? "controller"
                             : std::string(folder) == "anims" ? "anim"
                             : std::string(folder) == "effects" ? "effect" : "clip";
            std::string error;
            EXPECT_NE(world.assets.Find(kind, name, &error), nullptr) << folder << "/" << name << ": " << error;
        }
    }
}

// Checks 17 parameters in each of four controllers, first that the name exists and then that its
// type matches.
TEST_F(BattlefieldTest, BodyControllersTakeTheParametersTheSoldiersDrive) {
    using P = engine::AnimatorParameterType;
    struct Row {
        const char* name;
        P type;
    };
    const Row rows[] = {{"Forward", P::Float}, {"Side", P::Float}, {"Moving", P::Bool}, {"Crouch", P::Bool},
                        {"Prone", P::Bool}, {"InWater", P::Bool}, {"Swimming", P::Bool}, {"Fire", P::Bool},
                        {"Jumping", P::Bool}, {"Boom", P::Bool}, {"IdleNum", P::Int}, {"DeathAnim", P::Int},
                        {"DeathType", P::Int}, {"Dead", P::Trigger}, {"Die", P::Trigger}, {"Reload", P::Trigger},
                        {"Jump", P::Trigger}};
    for (const char* controller : {"Soldier", "Rifleman", "EnemySoldier", "SoldierBoat"}) {
        auto c = world.assets.Get<engine::AnimatorController>(controller);
        ASSERT_TRUE(c) << controller;
        for (const Row& r : rows) {
            int i = c->FindParameter(r.name);
            // ASSERT, because the index is used on the next line. A missing parameter ends the
            // test, while a wrong type is reported and the loop goes on.
            ASSERT_GE(i, 0) << controller << " lacks " << r.name;
            EXPECT_EQ(c->parameters[static_cast<size_t>(i)].type, r.type) << controller << "." << r.name;
        }
    }
}

}  // namespace
