/*
 * Wires up complete riflemen and places the targets they fight, on top of the world and the round
 * inherited from the combat fixture. Soldier and target are joined only by a tag: Soldier()
 * searches for "Target", which is also what Target() sets by default, and the soldier finds it
 * once frames run. A test then reads the outcome from the soldier's fields, its agent and
 * animator, or from Fired(). The returned pointers belong to the world and are good until their
 * object is destroyed.
 */
#pragma once
// Small battle scenes for the soldier and turret tests: riflemen with a gun, an agent and a
// body animator, turrets with a crew, and tagged targets, built in a few lines.

#include "game/ai/enemies.h"
#include "game/ai/new_ally.h"
#include "game/ai/turret.h"
#include "game/combat/gun.h"
#include "tests/game/combat/combat_fixture.h"

#include "engine/anim/animator.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/physics/physics.h"

namespace soldier_test {

using combat_test::MakeTemplate;

// The parameters a rifleman's body controller reads.
inline engine::AnimatorControllerRef BodyController() {
    auto c = std::make_shared<engine::AnimatorController>();
    c->name = "SoldierTestBody";
    using T = engine::AnimatorParameterType;
    for (auto [name, type] : {std::pair{"Moving", T::Bool}, {"Side", T::Float}, {"Forward", T::Float},
                              {"Dead", T::Trigger}, {"DeathAnim", T::Int}, {"Reload", T::Trigger}})
        c->parameters.push_back({name, type});
    // One state and no transitions, so nothing uses up a trigger before a test has read it.
    c->states.push_back({"Idle"});
    std::string error;
    // Built by hand instead of loaded, the controller needs this call after its parameters and
    // states are filled in.
    EXPECT_TRUE(c->OnLoaded(error)) << error;
    return engine::AnimatorControllerRef(c);
}

enum class Kind { Enemies, NewAlly };
inline const char* KindName(Kind k) { return k == Kind::Enemies ? "Enemies" : "NewAlly"; }

class SoldierTest : public combat_test::CombatTest {
protected:
    // A rifleman at `at` facing +z with its rifle at shoulder height; its target tag is "Target".
    Rifleman* Soldier(Kind kind, engine::Vec3 at = {0, 0, 0},
                      Rifleman::EnemyType type = Rifleman::EnemyType::Stationary) {
        // Held until the return, because the fields below are set after AddComponent and belong to
        // the same build.
        engine::World::Batch batch(world);
        auto* o = world.CreateObject(std::string(KindName(kind)) + " soldier");
        o->transform().SetPosition(at);
        auto* anim = o->AddComponent<engine::Animator>();
        anim->controller = BodyController();
        o->AddComponent<engine::CapsuleCollider>();
        auto* agent = o->AddComponent<engine::NavMeshAgent>();
        auto* gunObject = world.CreateObject("Rifle", &o->transform());
        gunObject->transform().SetLocalPosition({0, 1.4f, 0.5f});
        auto* aim = world.CreateObject("Aim", &gunObject->transform());
        auto* muzzle = world.CreateObject("Muzzle", &gunObject->transform());
        // Together with the rifle's own offset the muzzle is 1.4 up and 0.5 + 0.8 = 1.3 ahead of
        // the soldier.
        muzzle->transform().SetLocalPosition({0, 0, 0.8f});
        auto* gun = gunObject->AddComponent<Gun>();
        gun->aimPoint = &aim->transform();
        gun->firePoints.emplace_back(&muzzle->transform());
        gun->bullet = round;
        gun->shotsPerMinute = 600;
        // Both branches are cast because the conditional operator does not look for a common base
        // of two pointer types.
        Rifleman* s = kind == Kind::Enemies ? static_cast<Rifleman*>(o->AddComponent<Enemies>())
                                            : static_cast<Rifleman*>(o->AddComponent<NewAlly>());
        s->eType = type;
        s->targetTag = "Target";
        s->agent = agent;
        s->currentAnim = anim;
        s->mainGun = gun;
        return s;
    }

    engine::GameObject* Target(engine::Vec3 at, const char* tag = "Target", const char* name = "target") {
        auto* o = world.CreateObject(name);
        o->SetTag(tag);
        o->transform().SetPosition(at);
        return o;
    }

    // Rounds missing from the magazine: a reload sets the count back, and mainGun must be set.
    static int Fired(const Rifleman& s) { return s.mainGun->ammoPerMag - s.mainGun->currentAmmoInMag; }
};

}  // namespace soldier_test
