#pragma once
// Bullet behind the physics components. Included by engine/physics sources only.

#include "engine/physics/collision.h"
#include "engine/physics/physics_world.h"

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

namespace engine::physics_detail {

inline btVector3 ToBt(Vec3 v) { return {v.x, v.y, v.z}; }
inline Vec3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(const Quat& q) { return {q.x, q.y, q.z, q.w}; }
inline Quat FromBt(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }
inline btTransform ToBt(Vec3 p, const Quat& r) { return btTransform(ToBt(r), ToBt(p)); }

// A collider's shape and whatever Bullet's shape points into.
struct ShapeData {
    std::unique_ptr<btCollisionShape> shape;
    // The shape's own frame relative to the collider's centre (a height field is centred on
    // its mid height, not on its corner).
    Vec3 offset{0};
    bool concave = false;  // meshes and height fields: static only
    std::unique_ptr<btTriangleIndexVertexArray> mesh;
    std::vector<btScalar> vertices;
    std::vector<int> indices;
    std::vector<float> heights;
};

enum class BodyKind : uint8_t { Static, Kinematic, Dynamic, Character };

// One Bullet collision object: a static collider, a trigger, a character's capsule, or a
// Rigidbody with all of its colliders.
struct Body {
    BodyKind kind = BodyKind::Static;
    bool trigger = false;
    // A static collider that has moved since it was added pairs with triggers like a
    // kinematic one (soldiers moved by their navigation agents, explosions that follow).
    bool moved = false;
    int layer = 0;
    Transform* transform = nullptr;  // whose pose the object follows
    uint64_t version = ~0ull;        // transform's changeCount when last matched
    Rigidbody* rigidbody = nullptr;
    std::vector<Collider*> colliders;  // a compound's children in order; else one
    // Without a rigidbody: the one collider, the transform's own version and layer as the
    // transform writes them, and its parent when last synced. The sync pass settles an
    // untouched body by these, the parent's chain and the collider's fields.
    Collider* own = nullptr;
    TransformWatch watch;
    const Transform* parent = nullptr;
    std::unique_ptr<btCollisionObject> object;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btEmptyShape> empty;
    bool inWorld = false;

    Collider* ColliderAt(int childIndex) const {
        if (colliders.empty()) return nullptr;
        if (compound && childIndex >= 0 && childIndex < static_cast<int>(colliders.size()))
            return colliders[static_cast<size_t>(childIndex)];
        return colliders[0];
    }
    bool still() const { return kind == BodyKind::Static && !moved; }
};

inline Body* BodyOf(const btCollisionObject* o) { return static_cast<Body*>(o->getUserPointer()); }

// A pair of colliders touching after a step, by instance ids (never reused).
struct PairKey {
    uint64_t a, b;
    friend bool operator<(const PairKey& x, const PairKey& y) {
        return x.a != y.a ? x.a < y.a : x.b < y.b;
    }
    friend bool operator==(const PairKey& x, const PairKey& y) = default;
};
// A pair touching after the last step; `a` has the lower id.
struct PairState {
    PairKey key;
    Ref<Collider> a, b;
    bool trigger = false;
};
// One contact of a pair as the step's manifolds and trigger overlaps are read, before the
// touches are grouped by pair. `order` keeps them in the order they were met.
struct PairTouch {
    PairKey key;
    uint32_t order;
    Collider* a;  // the lower id
    Collider* b;
    bool trigger;
    bool fresh;     // not touching after the step before
    bool hasPoint;  // a fresh solid pair's contact point, from a's side
    ContactPoint point;
};

// What queries skip.
struct QueryFilter {
    const btCollisionObject* ignore = nullptr;
    uint32_t layerMask = LayerMask::kEverything;
    bool triggers = false;
    bool dynamics = true;
    bool Accepts(const btCollisionObject* o) const;
};

// A trigger and a piece of another collider overlapping after the narrow phase: `child` is the
// index in a compound shape, -1 for a shape of its own (as Bullet's contact points count them).
struct TriggerTouch {
    const btCollisionObject* a;
    int childA;
    const btCollisionObject* b;
    int childB;
};

// Bullet's dispatcher, but pairs with a trigger are answered by an overlap test (physics_world.cpp)
// instead of contact points: a trigger only needs to know whether they meet, and the points of
// a limb deep inside a water volume cost a penetration-depth search each step.
class Dispatcher final : public btCollisionDispatcher {
public:
    explicit Dispatcher(btCollisionConfiguration* config);
    std::vector<TriggerTouch> triggerTouches;  // the last step's, in the pair cache's order
};

}  // namespace engine::physics_detail

namespace engine {

struct PhysicsWorld::Impl {
    explicit Impl(World& w);
    ~Impl();

    World& world;
    btDefaultCollisionConfiguration config;
    physics_detail::Dispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    std::unique_ptr<btDiscreteDynamicsWorld> dynamics;
    std::unique_ptr<btOverlapFilterCallback> filter;
    uint32_t layerMatrix[32];

    std::vector<std::unique_ptr<physics_detail::Body>> bodies;  // every body, in creation order
    std::vector<Joint*> joints;
    // Where each sync pass under way stands in `bodies` (innermost last): the next body to
    // visit and the end of what was there when it began. Deleting a body moves both back when
    // it lay before them; bodies made meanwhile lie past the end and wait for the next pass.
    struct SyncCursor {
        size_t next = 0;
        size_t end = 0;
    };
    std::vector<SyncCursor*> syncCursors;
    // The pairs touching after the last step, sorted by key.
    std::vector<physics_detail::PairState> pairs;
    // CollectContacts' storage, kept between steps.
    std::vector<physics_detail::PairTouch> touchScratch;
    std::vector<physics_detail::PairState> pairScratch;
    // When static and kinematic colliders were last brought to their transforms.
    int syncedFrame = -1;
    double syncedFixedTime = -1;

    physics_detail::Body* NewBody();
    void DeleteBody(physics_detail::Body* b);
    void AddToWorld(physics_detail::Body& b);
    void RemoveFromWorld(physics_detail::Body& b);
    void RebuildBody(physics_detail::Body& b);
    void EnsureShape(Collider& c);
    btTransform ColliderTransform(const Collider& c) const;
    void MakeStatic(Collider& c);
    void DetachCollider(Collider& c);
    void RemoveJointConstraint(Joint& j);
    // Drops what a component put in the world without hooks and without reading any transform:
    // its destructor runs while the world is torn down and its objects may be half gone.
    void Forget(Collider& c);
    void Forget(Rigidbody& rb);
    void TryCreateJoints();
    void ApplyBodySettings(Rigidbody& rb);
    void SyncBody(physics_detail::Body& b, bool beforeStep);
    // Brings every body (or every one that is not dynamic) up to date.
    void SyncAll(bool beforeStep);
    void SyncIfStale();
    void CollectContacts();
    void SendExits(Collider& c);
    void Refilter();

    void Raycast(const Ray& ray, float maxDistance, const physics_detail::QueryFilter& f,
                 bool all, std::vector<RaycastHit>& out);
};

}  // namespace engine
