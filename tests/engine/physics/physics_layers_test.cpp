// The scene's pairs of layers kept apart: two balls on a kept-apart layer pass through each
// other while a ball of another layer still strikes them; a bad layer number is named.

#include "engine/physics/physics_layers.h"
#include "tests/engine/physics/physics_fixture.h"

namespace {

using engine::Vec3;

class PhysicsLayersTest : public physics_test::PhysicsTest {
protected:
    void Ignore(std::vector<engine::LayerPair> pairs) {
        auto* o = world.CreateObject("Physics");
        o->AddComponent<engine::PhysicsLayers>()->ignore = std::move(pairs);
    }
    // A ball flying at `speed` along x, without gravity.
    engine::Rigidbody* Flyer(const char* name, Vec3 at, float speed, int layer) {
        auto* o = Ball(name, at, 0.1f);
        o->SetLayer(layer);
        auto* body = o->GetComponent<engine::Rigidbody>();
        body->useGravity = false;
        body->SetVelocity({speed, 0, 0});
        return body;
    }
};

TEST_F(PhysicsLayersTest, KeptApartLayersPassThroughEachOther) {
    struct Row {
        int a, b;
        bool meet;
    } rows[] = {{9, 9, false}, {9, 0, true}, {3, 3, true}};
    for (const Row& r : rows) {
        // The component wakes in a batch, as in a scene: set its pairs before it does.
        {
            engine::World::Batch batch(world);
            Ignore({{9, 9}, {9, 2}});
        }
        auto* left = Flyer("left", {-1, 0, 0}, 5, r.a);
        auto* right = Flyer("right", {1, 0, 0}, -5, r.b);
        PhysicsStep(20);
        bool crossed = left->transform().position().x > 0.5f && right->transform().position().x < -0.5f;
        EXPECT_EQ(crossed, !r.meet) << r.a << " and " << r.b;
        world.DestroySceneObjects();
        world.FlushDestruction();
    }
    EXPECT_FALSE(physics().LayersCollide(9, 2));
    EXPECT_TRUE(physics().LayersCollide(2, 4));
}

TEST_F(PhysicsLayersTest, ALayerOutOfRangeIsNamedAndChangesNothing) {
    testing_support::LogCapture log;
    {
        engine::World::Batch batch(world);
        Ignore({{40, 1}});
    }
    EXPECT_FALSE(log.lines.empty());
    for (int a = 0; a < 32; ++a) EXPECT_TRUE(physics().LayersCollide(a, 1)) << a;
}

}  // namespace
