#pragma once
// Small armed scenes for the combat tests: owners with a gun, targets, and templates built in
// a few lines.

#include "game/ai/allies.h"
#include "game/ai/enemies.h"
#include "game/ai/new_ally.h"
#include "game/ai/turret.h"
#include "game/combat/bullet.h"
#include "game/combat/gun.h"
#include "game/player/player_controller.h"

#include "engine/anim/animator.h"
#include "engine/physics/physics.h"
#include "tests/support/prefs_fixture.h"

#include <functional>
#include <memory>
#include <string>

namespace combat_test {

// Who carries the gun in a test rig.
enum class Owner { Nobody, Allies, NewAlly, Enemies, Turret, Player };

inline const char* OwnerName(Owner o) {
    switch (o) {
        case Owner::Nobody: return "nobody";
        case Owner::Allies: return "Allies";
        case Owner::NewAlly: return "NewAlly";
        case Owner::Enemies: return "Enemies";
        case Owner::Turret: return "Turret";
        case Owner::Player: return "PlayerController";
    }
    return "?";
}

// A template whose root is made by `build`.
inline engine::TemplateRef MakeTemplate(const std::string& name,
                                        const std::function<void(engine::GameObject&)>& build = {}) {
    auto t = std::make_shared<engine::Template>();
    t->name = name;
    t->root = engine::GameObject::CreateTemplate(name);
    t->objects.push_back(t->root);
    if (build) build(*t->root);
    return engine::TemplateRef(t);
}

// An animator whose controller knows the trigger "Reload".
inline engine::AnimatorControllerRef ReloadController() {
    auto c = std::make_shared<engine::AnimatorController>();
    c->name = "CombatTestSoldier";
    c->parameters.push_back({"Reload", engine::AnimatorParameterType::Trigger});
    c->states.push_back({"Idle"});
    std::string error;
    EXPECT_TRUE(c->OnLoaded(error)) << error;
    return engine::AnimatorControllerRef(c);
}

struct Rig {
    engine::GameObject* root = nullptr;  // the owner's object
    Gun* gun = nullptr;
    engine::Transform* aim = nullptr;
    engine::Animator* anim = nullptr;  // the soldier's body, or the player's hands
};

class CombatTest : public testing_support::PrefsWorldTest {
protected:
    // A round with no body: it stays where it was made, so tests can read its pose.
    engine::TemplateRef round = MakeTemplate("CombatTestRound", [](engine::GameObject& o) { o.AddComponent<Bullet>(); });

    // An owner at `position` facing +z, with its gun 0.5 ahead at shoulder height; the gun's
    // aim point and fire points are children of the gun.
    Rig MakeRig(Owner owner, int firePoints = 1, engine::Vec3 position = {0, 0, 0}) {
        engine::World::Batch batch(world);
        Rig r;
        r.root = world.CreateObject(std::string(OwnerName(owner)) + " rig");
        r.root->transform().SetPosition(position);
        engine::GameObject* gunObject = world.CreateObject("Rifle", &r.root->transform());
        gunObject->transform().SetLocalPosition({0, 1.4f, 0.5f});
        engine::GameObject* aim = world.CreateObject("Aim", &gunObject->transform());
        r.aim = &aim->transform();
        r.gun = gunObject->AddComponent<Gun>();
        r.gun->aimPoint = r.aim;
        r.gun->bullet = round;
        for (int i = 0; i < firePoints; ++i) {
            engine::GameObject* fp = world.CreateObject("Muzzle" + std::to_string(i), &gunObject->transform());
            fp->transform().SetLocalPosition({0.1f * static_cast<float>(i), 0, 0.8f});
            r.gun->firePoints.emplace_back(&fp->transform());
        }
        if (owner == Owner::Allies || owner == Owner::NewAlly || owner == Owner::Enemies) {
            r.anim = r.root->AddComponent<engine::Animator>();
            r.anim->controller = ReloadController();
        }
        switch (owner) {
            case Owner::Allies: r.root->AddComponent<Allies>(); break;
            case Owner::NewAlly: r.root->AddComponent<NewAlly>(); break;
            case Owner::Enemies: r.root->AddComponent<Enemies>(); break;
            case Owner::Turret: gunObject->AddComponent<Turret>(); break;
            case Owner::Player: {
                auto* player = r.root->AddComponent<PlayerController>();
                engine::GameObject* hands = world.CreateObject("Hands", &r.root->transform());
                r.anim = hands->AddComponent<engine::Animator>();
                r.anim->controller = ReloadController();
                player->handAnim = r.anim;
                break;
            }
            case Owner::Nobody: break;
        }
        return r;
    }

    // A static box whose centre is at `center`.
    engine::GameObject* Wall(const std::string& name, engine::Vec3 center, engine::Vec3 size,
                             engine::Transform* parent = nullptr) {
        engine::World::Batch batch(world);
        auto* o = world.CreateObject(name, parent);
        o->transform().SetPosition(center);
        o->AddComponent<engine::BoxCollider>()->size = size;
        return o;
    }

    std::vector<Bullet*> Rounds() { return world.FindObjectsOfType<Bullet>(); }

    // Removes everything made so far, so that the next row of a table starts clean.
    void Clear() {
        world.DestroySceneObjects();
        world.FlushDestruction();
    }
};

}  // namespace combat_test
