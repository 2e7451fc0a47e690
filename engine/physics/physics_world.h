#pragma once
// The physics of one world, on Bullet: made on first use with world.Service<PhysicsWorld>(),
// stepped in the fixed step (0.02 s) right after the FixedUpdate hooks; trigger and collision
// hooks run right after each step. Physics:: below reaches the current world's.

#include "engine/core/component.h"
#include "engine/physics/collision.h"
#include "engine/physics/layers.h"
#include "engine/physics/ray.h"

#include <limits>
#include <memory>
#include <vector>

namespace engine {

class Collider;
class Rigidbody;
class Joint;
class CharacterController;

// Whether a query reports trigger colliders.
enum class QueryTriggers { Ignore, Collide };

inline constexpr float kInfinity = std::numeric_limits<float>::infinity();

class PhysicsWorld final : public Subsystem {
public:
    explicit PhysicsWorld(World& world);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    Vec3 gravity() const;
    void SetGravity(Vec3 g);

    // The 32 x 32 layer matrix: every pair collides until told otherwise.
    void SetLayerCollision(int a, int b, bool collide);
    bool LayersCollide(int a, int b) const;

    // Queries see static and kinematic colliders where their transforms were at the first query
    // of the frame (or of the fixed step); SyncTransforms() makes later moves count at once.
    //
    // The nearest hit along the ray within `maxDistance`. A ray that starts inside a collider
    // does not hit that collider.
    bool Raycast(const Ray& ray, RaycastHit* hit = nullptr, float maxDistance = kInfinity,
                 uint32_t layerMask = LayerMask::kDefaultRaycastLayers,
                 QueryTriggers triggers = QueryTriggers::Ignore);
    // Every hit along the ray, nearest first.
    std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = kInfinity,
                                       uint32_t layerMask = LayerMask::kDefaultRaycastLayers,
                                       QueryTriggers triggers = QueryTriggers::Ignore);
    // Colliders whose shape overlaps the sphere.
    std::vector<Collider*> OverlapSphere(Vec3 center, float radius,
                                         uint32_t layerMask = LayerMask::kEverything,
                                         QueryTriggers triggers = QueryTriggers::Ignore);

    // Brings static and kinematic colliders to their transforms now rather than at the next
    // step or query (the character mover calls it before every move).
    void SyncTransforms();

    // ---- frame hooks ----
    void FixedStep(World& world, float dt) override;

    // ---- used by the physics components ----
    void AddCollider(Collider& c);
    void RemoveCollider(Collider& c);
    void AddBody(Rigidbody& rb);
    void RemoveBody(Rigidbody& rb);
    void AddJoint(Joint& j);
    void RemoveJoint(Joint& j);
    void WakeBody(Rigidbody& rb);

    struct Impl;
    Impl& impl() { return *impl_; }

private:
    std::unique_ptr<Impl> impl_;
};

// The current world's physics.
struct Physics {
    static PhysicsWorld& world();
    static bool Raycast(Vec3 origin, Vec3 direction, RaycastHit* hit = nullptr,
                        float maxDistance = kInfinity,
                        uint32_t layerMask = LayerMask::kDefaultRaycastLayers,
                        QueryTriggers triggers = QueryTriggers::Ignore);
    static bool Raycast(const Ray& ray, RaycastHit* hit = nullptr, float maxDistance = kInfinity,
                        uint32_t layerMask = LayerMask::kDefaultRaycastLayers,
                        QueryTriggers triggers = QueryTriggers::Ignore);
    static std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = kInfinity,
                                              uint32_t layerMask = LayerMask::kDefaultRaycastLayers);
    static std::vector<Collider*> OverlapSphere(Vec3 center, float radius,
                                                uint32_t layerMask = LayerMask::kEverything);
    static void IgnoreLayerCollision(int a, int b, bool ignore = true);
    static bool GetIgnoreLayerCollision(int a, int b);
    static Vec3 gravity();
    static void SetGravity(Vec3 g);
};

}  // namespace engine
