#pragma once
// Squad soldiers built in code for the squad, landing craft and respawn tests: the body
// animator with the shipped riding and ashore controllers, a navigation agent (no mesh: it
// keeps its destination and does not move), a capsule, a switched-off RandomSpawner, a rifle
// and the "RifleSpawn" point.

#include "game/ai/allies.h"
#include "game/ambient/random_spawner.h"
#include "game/combat/gun.h"
#include "game/mission/phases.h"

#include "engine/data/internal/yaml_scene_source.h"
#include "engine/physics/physics.h"
#include "tests/support/prefs_fixture.h"

#include <functional>
#include <string>

namespace squad_test {

inline const std::string kAssets = LANDFALL_ASSETS_DIR;

// A template whose root is made by `build`.
inline engine::TemplateRef MakeTemplate(const std::string& name, const std::string& tag = "Untagged",
                                        const std::function<void(engine::GameObject&)>& build = {}) {
    auto t = std::make_shared<engine::Template>();
    t->name = name;
    t->root = engine::GameObject::CreateTemplate(name);
    t->root->SetTag(tag);
    t->objects.push_back(t->root);
    if (build) build(*t->root);
    return engine::TemplateRef(t);
}

class SquadTest : public testing_support::PrefsWorldTest {
protected:
    engine::AnimatorControllerRef riding, ashore;

    void SetUp() override {
        PrefsWorldTest::SetUp();
        world.MakeCurrent();
        world.assets.SetLoader(engine::MakeAssetLoader(kAssets, world.assets));
        riding = world.assets.Get<engine::AnimatorController>("SoldierBoat");
        ashore = world.assets.Get<engine::AnimatorController>("Soldier");
        ASSERT_TRUE(riding && ashore);
        Phases::phase = 0;
        Allies::stopped = false;
    }
    void TearDown() override {
        Phases::phase = 0;
        Allies::stopped = false;
        PrefsWorldTest::TearDown();
    }

    // A soldier at `position` (local to `parent` when given), facing +z.
    Allies* MakeSoldier(engine::Vec3 position, engine::Transform* parent = nullptr, const std::string& name = "Soldier") {
        engine::World::Batch batch(world);
        engine::GameObject* o = world.CreateObject(name, parent);
        o->SetTag("Ally");
        o->transform().SetLocalPosition(position);
        auto* anim = o->AddComponent<engine::Animator>();
        anim->controller = riding;
        auto* agent = o->AddComponent<engine::NavMeshAgent>();
        o->AddComponent<engine::CapsuleCollider>();
        auto* spawner = o->AddComponent<RandomSpawner>();
        spawner->SetEnabled(false);
        spawner->enemies = {MakeTemplate("SquadTestMiss")};
        engine::GameObject* rifle = world.CreateObject("Rifle", &o->transform());
        rifle->transform().SetLocalPosition({0, 1.4f, 0.4f});
        auto* gun = rifle->AddComponent<Gun>();
        gun->aimPoint = &rifle->transform();
        gun->firePoints = {&rifle->transform()};
        gun->shotsPerMinute = 6000;
        engine::GameObject* spot = world.CreateObject("PlayerSpawn", &o->transform());
        spot->SetTag("RifleSpawn");
        spot->transform().SetLocalPosition({0, 0.4f, 0});
        auto* a = o->AddComponent<Allies>();
        a->agent = agent;
        a->currentAnim = anim;
        a->controllers = {riding, ashore};
        a->mainGun = gun;
        a->playerSpawn = &spot->transform();
        a->targetTag = "Enemy";
        return a;
    }

    // A phase controller whose area for `phase` is a box of `size` around `centre`.
    Phases* MakePhases(int phase, engine::Vec3 centre, engine::Vec3 size) {
        engine::World::Batch batch(world);
        auto* phases = world.CreateObject("Phases")->AddComponent<Phases>();
        phases->phasePoints.resize(static_cast<size_t>(phase) + 1);
        engine::GameObject* area = world.CreateObject("Area " + std::to_string(phase));
        area->transform().SetPosition(centre);
        auto* box = area->AddComponent<engine::BoxCollider>();
        box->isTrigger = true;
        box->size = size;
        phases->phasePoints[static_cast<size_t>(phase)] = box;
        return phases;
    }
};

}  // namespace squad_test
