// A fast round against the shapes soldiers are made of: the riflemen, the squad and the crews
// stand in capsules, which a round crosses in less than a physics step. Whether the target
// stands still or is moved by its animation, from near or far, the round must strike it.

#include "tests/game/combat/combat_fixture.h"

#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"

namespace {

using namespace engine;
using combat_test::CombatTest;
using combat_test::MakeTemplate;

class RoundShapesTest : public CombatTest {
protected:
    TemplateRef shot = MakeTemplate("RoundShapesShot", [](GameObject& o) {
        auto* body = o.AddComponent<Rigidbody>();
        body->useGravity = false;
        body->collisionDetection = CollisionDetection::Continuous;
        o.AddComponent<SphereCollider>()->radius = 0.03f;
        o.AddComponent<Bullet>()->damage = 2;
    });
};

TEST_F(RoundShapesTest, ARoundStrikesASoldierSizedTargetOfEveryShapeFromNearAndFar) {
    enum class Shape { Capsule, KinematicCapsule, Box };
    const struct {
        const char* what;
        Shape shape;
    } cases[] = {
        {"a still capsule", Shape::Capsule},
        {"a capsule on a kinematic body", Shape::KinematicCapsule},
        {"a box", Shape::Box},
    };
    for (const auto& c : cases)
        for (float distance : {10.0f, 20.0f, 30.0f, 40.0f, 50.0f, 60.0f, 70.0f, 86.0f}) {
            GameObject* target = world.CreateObject("Target");
            target->transform().SetPosition({0, 0, distance});
            if (c.shape == Shape::Box) {
                auto* box = target->AddComponent<BoxCollider>();
                box->center = {0, 0.65f, 0};
                box->size = {0.64f, 1.3f, 0.64f};
            } else {
                auto* capsule = target->AddComponent<CapsuleCollider>();
                capsule->center = {0, 0.65f, 0};
                capsule->radius = 0.32f;
                capsule->height = 1.3f;
                if (c.shape == Shape::KinematicCapsule) target->AddComponent<Rigidbody>()->isKinematic = true;
            }
            Entity* entity = target->AddComponent<Entity>();
            Wall("Back Wall", {0, 1, distance + 2.4f}, {6, 6, 0.5f});
            // Slightly from below, as from the beach toward the bluff.
            const Quat aim = Euler(-4, 0, 0);
            GameObject* round = world.Instantiate(*shot, {0, 1.17f - distance * std::tan(glm::radians(4.0f)), 0}, aim);
            round->GetComponent<Rigidbody>()->AddForce(Forward(aim) * 7000.0f);
            Step(100, 0.02f);
            EXPECT_FLOAT_EQ(entity->health, 8) << c.what << " at " << distance << " m";
            Clear();
        }
}

}  // namespace
