#include "engine/physics/physics_layers.h"

#include "engine/physics/physics_world.h"

REFLECT_RECORD(engine::LayerPair, FIELDS(a, b))

namespace engine {

void PhysicsLayers::Awake() {
    // Out-of-range layers are named by the physics world, which leaves the matrix as it was.
    auto& physics = world().Service<PhysicsWorld>();
    for (const LayerPair& p : ignore) physics.SetLayerCollision(p.a, p.b, false);
}

}  // namespace engine

REFLECT(engine::PhysicsLayers, FIELDS(ignore))
