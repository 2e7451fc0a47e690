#pragma once
// Small scenes for the physics tests: boxes, spheres and bodies made in a line of code.

#include "engine/physics/physics.h"
#include "tests/support/world_fixture.h"

namespace physics_test {

class PhysicsTest : public testing_support::WorldTest {
protected:
    engine::PhysicsWorld& physics() { return world.Service<engine::PhysicsWorld>(); }

    engine::GameObject* Box(const std::string& name, engine::Vec3 pos, engine::Vec3 size, bool trigger = false) {
        auto* o = world.CreateObject(name);
        o->transform().SetPosition(pos);
        auto* b = o->AddComponent<engine::BoxCollider>();
        b->size = size;
        b->isTrigger = trigger;
        // The fields were set after OnEnable built the shape: the next step rebuilds it.
        return o;
    }
    engine::GameObject* Ball(const std::string& name, engine::Vec3 pos, float radius, bool body = true) {
        auto* o = world.CreateObject(name);
        o->transform().SetPosition(pos);
        o->AddComponent<engine::SphereCollider>()->radius = radius;
        if (body) o->AddComponent<engine::Rigidbody>();
        return o;
    }
    // One physics step exactly (the frame time equals the fixed step).
    void PhysicsStep(int n = 1) { Step(n, 0.02f); }
};

}  // namespace physics_test
