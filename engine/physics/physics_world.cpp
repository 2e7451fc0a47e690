#include "engine/physics/physics_world.h"

#include "engine/core/log.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/physics/joint.h"
#include "engine/physics/internal/bullet.h"
#include "engine/physics/rigidbody.h"

#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

#include <algorithm>
#include <cmath>

namespace engine {

using namespace physics_detail;

namespace {

// Contact points Bullet keeps up to a small positive distance; closer than these they count as
// touching.
constexpr float kTouchDistance = 0.01f;
constexpr float kTriggerDistance = 0.001f;

// Which pairs of bodies Bullet looks at: the layer matrix, then whether anything can happen
// between the two. Triggers need one side that moves; solid contacts need a dynamic body.
class PairFilter final : public btOverlapFilterCallback {
public:
    explicit PairFilter(const uint32_t* matrix) : matrix_(matrix) {}
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        const Body* a = BodyOf(static_cast<btCollisionObject*>(p0->m_clientObject));
        const Body* b = BodyOf(static_cast<btCollisionObject*>(p1->m_clientObject));
        if (!a || !b) return true;
        if ((matrix_[a->layer] & (1u << b->layer)) == 0) return false;
        if (a->trigger || b->trigger) {
            if (a->trigger && b->trigger) return false;
            return !(a->still() && b->still());
        }
        return a->kind == BodyKind::Dynamic || b->kind == BodyKind::Dynamic;
    }

private:
    const uint32_t* matrix_;
};

// Bullet's world, less the bounding boxes of colliders that have never moved: the step would
// recompute the same box for every piece of scenery each time, and keep them all among the
// broadphase's moving proxies. A static collider's box is set when it joins the world, and
// again whenever its transform moves (SyncBody).
class DynamicsWorld final : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
    // The contacts Bullet predicts for a swept body in this step, which stop it at the surface
    // it would cross. They are kept apart from the dispatcher's manifolds, and a fast round
    // stopped against a round shape (a sphere, a capsule) often makes no contact of its own
    // afterwards: it is these that say it struck.
    int numPredictiveManifolds() const { return m_predictiveManifolds.size(); }
    btPersistentManifold* predictiveManifold(int i) const { return m_predictiveManifolds[i]; }
    void updateAabbs() override {
        for (int i = 0; i < m_collisionObjects.size(); ++i) {
            btCollisionObject* o = m_collisionObjects[i];
            if (const Body* b = BodyOf(o); b && b->still()) continue;
            if (m_forceUpdateAllAabbs || o->isActive()) updateSingleAabb(o);
        }
    }
};

// The convex pieces of an object's shape, placed in the world, with their child indices; false
// when a piece is not convex (a mesh, a height field, an empty body) or there are too many.
struct ConvexPart {
    const btConvexShape* shape;
    btTransform pose;
    int child;
};
constexpr int kMaxParts = 16;

bool ConvexParts(const btCollisionObject& o, ConvexPart (&out)[kMaxParts], int& n) {
    const btCollisionShape* shape = o.getCollisionShape();
    n = 0;
    if (shape->isConvex()) {
        out[n++] = {static_cast<const btConvexShape*>(shape), o.getWorldTransform(), -1};
        return true;
    }
    if (!shape->isCompound()) return false;
    const auto* compound = static_cast<const btCompoundShape*>(shape);
    if (compound->getNumChildShapes() > kMaxParts) return false;
    for (int i = 0; i < compound->getNumChildShapes(); ++i) {
        const btCollisionShape* child = compound->getChildShape(i);
        if (!child->isConvex()) return false;
        out[n++] = {static_cast<const btConvexShape*>(child), o.getWorldTransform() * compound->getChildTransform(i), i};
    }
    return true;
}

// Whether two convex pieces overlap or lie within the trigger distance: the distance between
// their cores less both margins (the margin is a sphere's or a capsule's radius, a box's
// rounded edge), as Bullet's contact points measure it; cores that overlap meet.
// A box against a sphere or a capsule, by the distance of points to the box's core less the
// radii: exact for a sphere; for a capsule, either end within reach settles it. Most trigger
// pairs are limbs and soldiers against box volumes. -1 when it takes the general search.
int AgainstBox(const ConvexPart& box, const ConvexPart& other) {
    if (box.shape->getShapeType() != BOX_SHAPE_PROXYTYPE) return -1;
    const btVector3 core = static_cast<const btBoxShape*>(box.shape)->getHalfExtentsWithoutMargin();
    const btScalar margin = box.shape->getMargin();
    auto reaches = [&](const btVector3& point, btScalar radius) {
        btVector3 local = box.pose.invXform(point);
        btVector3 nearest(btClamped(local.x(), -core.x(), core.x()), btClamped(local.y(), -core.y(), core.y()),
                          btClamped(local.z(), -core.z(), core.z()));
        return (local - nearest).length() - margin - radius <= kTriggerDistance;
    };
    switch (other.shape->getShapeType()) {
        case SPHERE_SHAPE_PROXYTYPE:
            return reaches(other.pose.getOrigin(), static_cast<const btSphereShape*>(other.shape)->getRadius()) ? 1 : 0;
        case CAPSULE_SHAPE_PROXYTYPE: {
            const auto* capsule = static_cast<const btCapsuleShape*>(other.shape);
            btVector3 half(0, 0, 0);
            half[capsule->getUpAxis()] = capsule->getHalfHeight();
            btVector3 w = other.pose.getBasis() * half;
            const btVector3& c = other.pose.getOrigin();
            return reaches(c + w, capsule->getRadius()) || reaches(c - w, capsule->getRadius()) ? 1 : -1;
        }
        default:
            return -1;
    }
}

bool Touching(const ConvexPart& p, const ConvexPart& q) {
    if (int quick = AgainstBox(p, q); quick >= 0) return quick == 1;
    if (int quick = AgainstBox(q, p); quick >= 0) return quick == 1;
    btGjkEpaSolver2::sResults r;
    if (!btGjkEpaSolver2::Distance(p.shape, p.pose, q.shape, q.pose, q.pose.getOrigin() - p.pose.getOrigin(), r))
        return r.status == btGjkEpaSolver2::sResults::Penetrating;
    return r.distance - p.shape->getMargin() - q.shape->getMargin() <= kTriggerDistance;
}

void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
    const auto* o0 = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    const auto* o1 = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    const Body* a = BodyOf(o0);
    const Body* b = BodyOf(o1);
    ConvexPart pa[kMaxParts], pb[kMaxParts];
    int na = 0, nb = 0;
    if (!a || !b || !(a->trigger || b->trigger) || !ConvexParts(*o0, pa, na) || !ConvexParts(*o1, pb, nb)) {
        btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
        return;
    }
    if (!dispatcher.needsCollision(o0, o1)) return;
    auto& touches = static_cast<Dispatcher&>(dispatcher).triggerTouches;
    for (int i = 0; i < na; ++i)
        for (int k = 0; k < nb; ++k)
            if (Touching(pa[i], pb[k])) touches.push_back({o0, pa[i].child, o1, pb[k].child});
}

Rigidbody* FindBodyFor(const Collider& c) {
    for (const Transform* t = &c.transform(); t; t = t->parent())
        if (auto* rb = t->gameObject().GetComponent<Rigidbody>(); rb && rb->body()) return rb;
    return nullptr;
}

bool JoinsBodies(const Collider& c) {
    return !c.isTrigger && !dynamic_cast<const CharacterController*>(&c) &&
           !(c.shape() && c.shape()->concave);
}

btRigidBody* RigidOf(Body& b) { return btRigidBody::upcast(b.object.get()); }

void Deliver(Collider& self, const std::function<void(Component&)>& fn) {
    std::vector<GameObject*> receivers{&self.gameObject()};
    if (Rigidbody* rb = self.attachedRigidbody(); rb && &rb->gameObject() != &self.gameObject())
        receivers.push_back(&rb->gameObject());
    for (GameObject* o : receivers) {
        if (!o->alive() || !o->activeInHierarchy()) continue;
        auto snapshot = o->components();
        for (auto& c : snapshot)
            if (c->alive()) fn(*c);
    }
}

}  // namespace

Dispatcher::Dispatcher(btCollisionConfiguration* config) : btCollisionDispatcher(config) {
    setNearCallback(&NearCallback);
}

bool QueryFilter::Accepts(const btCollisionObject* o) const {
    const Body* b = BodyOf(o);
    if (!b || o == ignore) return false;
    if (b->trigger && !triggers) return false;
    if (b->kind == BodyKind::Dynamic && !dynamics) return false;
    return LayerMask::Contains(layerMask, b->layer);
}

// ---------------------------------------------------------------- Impl

PhysicsWorld::Impl::Impl(World& w) : world(w) {
    std::fill(std::begin(layerMatrix), std::end(layerMatrix), LayerMask::kEverything);
    dynamics = std::make_unique<DynamicsWorld>(&dispatcher, &broadphase, &solver, &config);
    dynamics->setGravity(btVector3(0, -9.81f, 0));
    dynamics->setForceUpdateAllAabbs(false);
    filter = std::make_unique<PairFilter>(layerMatrix);
    dynamics->getPairCache()->setOverlapFilterCallback(filter.get());
}

PhysicsWorld::Impl::~Impl() {
    for (Joint* j : joints) {
        RemoveJointConstraint(*j);
        j->physics_ = nullptr;
        j->registered_ = false;
    }
    for (auto& b : bodies) {
        RemoveFromWorld(*b);
        if (b->watch.transform) b->watch.transform->RemoveWatch(b->watch);
        for (Collider* c : b->colliders) {
            c->body_ = nullptr;
            c->physics_ = nullptr;
            c->registered_ = false;
        }
        if (b->rigidbody) {
            b->rigidbody->body_ = nullptr;
            b->rigidbody->physics_ = nullptr;
            b->rigidbody->registered_ = false;
        }
    }
    bodies.clear();
}

Body* PhysicsWorld::Impl::NewBody() {
    bodies.push_back(std::make_unique<Body>());
    return bodies.back().get();
}

void PhysicsWorld::Impl::DeleteBody(Body* b) {
    RemoveFromWorld(*b);
    if (b->watch.transform) b->watch.transform->RemoveWatch(b->watch);
    auto at = std::find_if(bodies.begin(), bodies.end(), [b](const std::unique_ptr<Body>& p) { return p.get() == b; });
    if (at == bodies.end()) return;
    const auto index = static_cast<size_t>(at - bodies.begin());
    for (SyncCursor* cursor : syncCursors) {
        if (index < cursor->next) --cursor->next;
        if (index < cursor->end) --cursor->end;
    }
    bodies.erase(at);
}

void PhysicsWorld::Impl::AddToWorld(Body& b) {
    if (b.inWorld) return;
    b.layer = b.transform->gameObject().layer();
    b.version = b.transform->changeCount();
    if (btRigidBody* rb = RigidOf(b))
        dynamics->addRigidBody(rb, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    else
        dynamics->addCollisionObject(b.object.get(), btBroadphaseProxy::DefaultFilter,
                                     btBroadphaseProxy::AllFilter);
    b.inWorld = true;
}

void PhysicsWorld::Impl::RemoveFromWorld(Body& b) {
    if (!b.inWorld) return;
    if (btRigidBody* rb = RigidOf(b))
        dynamics->removeRigidBody(rb);
    else
        dynamics->removeCollisionObject(b.object.get());
    b.inWorld = false;
}

btTransform PhysicsWorld::Impl::ColliderTransform(const Collider& c) const {
    const Transform& t = c.transform();
    Quat r = t.rotation();
    Vec3 p = t.TransformPoint(c.center);
    if (c.shape()) p += r * c.shape()->offset;
    return ToBt(p, r);
}

void PhysicsWorld::Impl::EnsureShape(Collider& c) {
    Vec3 scale = glm::abs(c.transform().lossyScale());
    uint64_t digest = c.ShapeDigest();
    if (c.shape_ && c.shapeScale_ == scale && c.shapeDigest_ == digest && c.shapeTrigger_ == c.isTrigger)
        return;
    c.shape_ = c.BuildShape(scale);
    c.shapeScale_ = scale;
    c.shapeDigest_ = digest;
    c.shapeTrigger_ = c.isTrigger;
}

void PhysicsWorld::Impl::MakeStatic(Collider& c) {
    Body* b = NewBody();
    b->transform = &c.transform();
    b->colliders = {&c};
    b->own = &c;
    c.transform().AddWatch(b->watch);
    b->parent = c.transform().parent();
    b->trigger = c.isTrigger;
    b->moved = c.moved_;
    auto obj = std::make_unique<btCollisionObject>();
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    if (dynamic_cast<CharacterController*>(&c)) {
        b->kind = BodyKind::Character;
        flags = btCollisionObject::CF_KINEMATIC_OBJECT;
    } else if (FindBodyFor(c)) {
        // A trigger (or a mesh) under a moving body follows it.
        b->kind = BodyKind::Kinematic;
        flags = btCollisionObject::CF_KINEMATIC_OBJECT;
    }
    if (c.isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    obj->setCollisionFlags(flags);
    if (b->kind != BodyKind::Static || b->trigger)
        obj->setActivationState(DISABLE_DEACTIVATION);
    else if (!b->moved)
        // Scenery that has never moved counts as asleep, as Bullet counts a static rigid body:
        // a body asleep on the ground then costs nothing until something wakes it, where an
        // awake ground would have its contacts with every sleeping body found again each step.
        obj->setActivationState(ISLAND_SLEEPING);
    obj->setCollisionShape(c.shape()->shape.get());
    obj->setWorldTransform(ColliderTransform(c));
    obj->setUserPointer(b);
    b->object = std::move(obj);
    c.body_ = b;
    AddToWorld(*b);
}

void PhysicsWorld::Impl::RebuildBody(Body& b) {
    Rigidbody& rb = *b.rigidbody;
    btRigidBody* body = RigidOf(b);
    RemoveFromWorld(b);
    btTransform pose = ToBt(rb.transform().position(), rb.transform().rotation());
    body->setWorldTransform(pose);
    body->setInterpolationWorldTransform(pose);
    b.compound.reset();
    btCollisionShape* shape = nullptr;
    if (b.colliders.empty()) {
        if (!b.empty) b.empty = std::make_unique<btEmptyShape>();
        shape = b.empty.get();
    } else if (b.colliders.size() == 1 && &b.colliders[0]->gameObject() == &rb.gameObject() &&
               b.colliders[0]->center == Vec3(0) && b.colliders[0]->shape()->offset == Vec3(0)) {
        shape = b.colliders[0]->shape()->shape.get();
    } else {
        b.compound = std::make_unique<btCompoundShape>(false, static_cast<int>(b.colliders.size()));
        btTransform inv = pose.inverse();
        for (Collider* c : b.colliders) b.compound->addChildShape(inv * ColliderTransform(*c), c->shape()->shape.get());
        shape = b.compound.get();
    }
    for (Collider* c : b.colliders) c->body_ = &b;
    body->setCollisionShape(shape);
    rb.appliedMass_ = -1;  // mass and inertia depend on the shape
    ApplyBodySettings(rb);
    AddToWorld(b);
}

void PhysicsWorld::Impl::ApplyBodySettings(Rigidbody& rb) {
    Body& b = *rb.body_;
    btRigidBody* body = RigidOf(b);
    bool readd = false;
    if (rb.isKinematic != rb.appliedKinematic_) {
        rb.appliedKinematic_ = rb.isKinematic;
        b.kind = rb.isKinematic ? BodyKind::Kinematic : BodyKind::Dynamic;
        int flags = body->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
        if (rb.isKinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        body->setCollisionFlags(flags);
        body->forceActivationState(rb.isKinematic ? DISABLE_DEACTIVATION : ACTIVE_TAG);
        body->setLinearVelocity(btVector3(0, 0, 0));
        body->setAngularVelocity(btVector3(0, 0, 0));
        body->setInterpolationWorldTransform(body->getWorldTransform());
        rb.appliedMass_ = -1;
        readd = true;
    }
    if (rb.mass != rb.appliedMass_) {
        rb.appliedMass_ = rb.mass;
        btScalar m = rb.isKinematic ? 0 : std::max(rb.mass, 1e-4f);
        btVector3 inertia(0, 0, 0);
        btCollisionShape* shape = body->getCollisionShape();
        if (m > 0 && shape && shape->getShapeType() != EMPTY_SHAPE_PROXYTYPE) shape->calculateLocalInertia(m, inertia);
        if (m > 0 && inertia.isZero()) inertia.setValue(m * 0.1f, m * 0.1f, m * 0.1f);
        body->setMassProps(m, inertia);
        body->updateInertiaTensor();
        rb.appliedFreeze_ = !rb.freezeRotation;  // the factor depends on the inertia too
        rb.appliedCcd_ = rb.collisionDetection == CollisionDetection::Discrete ? CollisionDetection::Continuous
                                                                              : CollisionDetection::Discrete;
    }
    if (rb.drag != rb.appliedDrag_ || rb.angularDrag != rb.appliedAngularDrag_) {
        rb.appliedDrag_ = rb.drag;
        rb.appliedAngularDrag_ = rb.angularDrag;
        // Bullet's damping is the fraction of velocity lost per second.
        body->setDamping(1 - std::exp(-std::max(0.0f, rb.drag)), 1 - std::exp(-std::max(0.0f, rb.angularDrag)));
    }
    if (rb.useGravity != rb.appliedGravity_ || readd) {
        rb.appliedGravity_ = rb.useGravity;
        int flags = body->getFlags();
        if (rb.useGravity) {
            body->setFlags(flags & ~BT_DISABLE_WORLD_GRAVITY);
            body->setGravity(dynamics->getGravity());
        } else {
            body->setFlags(flags | BT_DISABLE_WORLD_GRAVITY);
            body->setGravity(btVector3(0, 0, 0));
        }
        body->activate(true);
    }
    if (rb.freezeRotation != rb.appliedFreeze_) {
        rb.appliedFreeze_ = rb.freezeRotation;
        body->setAngularFactor(rb.freezeRotation ? 0.0f : 1.0f);
    }
    if (rb.collisionDetection != rb.appliedCcd_) {
        rb.appliedCcd_ = rb.collisionDetection;
        float threshold = 0;
        float radius = 0;
        btCollisionShape* shape = body->getCollisionShape();
        if (rb.collisionDetection == CollisionDetection::Continuous && shape &&
            shape->getShapeType() != EMPTY_SHAPE_PROXYTYPE) {
            btVector3 mn, mx;
            shape->getAabb(btTransform::getIdentity(), mn, mx);
            btVector3 half = (mx - mn) * 0.5f;
            float smallest = std::min({half.x(), half.y(), half.z()});
            // Sweep once the body moves more than its own half size in a step.
            threshold = std::max(smallest, 1e-3f);
            radius = std::max(smallest * 0.9f, 1e-3f);
        }
        body->setCcdMotionThreshold(threshold);
        body->setCcdSweptSphereRadius(radius);
    }
    if (readd && b.inWorld) {
        RemoveFromWorld(b);
        AddToWorld(b);
    }
}

void PhysicsWorld::Impl::DetachCollider(Collider& c) {
    Body* b = c.body_;
    c.body_ = nullptr;
    if (!b) return;
    if (b->rigidbody) {
        std::erase(b->colliders, &c);
        RebuildBody(*b);
    } else {
        DeleteBody(b);
    }
}

void PhysicsWorld::Impl::SyncBody(Body& b, bool beforeStep) {
    Transform& t = *b.transform;
    b.parent = t.parent();
    int layer = t.gameObject().layer();
    if (layer != b.layer && b.inWorld) {
        RemoveFromWorld(b);
        AddToWorld(b);
    }
    uint64_t version = t.changeCount();
    bool movedNow = version != b.version;

    // Edited shapes (a box resized, a trigger flag flipped, a new scale) are made again.
    bool rebuild = false;
    for (Collider* c : b.colliders) {
        uint64_t digest = c->ShapeDigest();
        bool stale = digest != c->shapeDigest_ || c->isTrigger != c->shapeTrigger_;
        if (!stale && movedNow) stale = glm::abs(c->transform().lossyScale()) != c->shapeScale_;
        if (stale) {
            rebuild = true;
            break;
        }
    }
    if (rebuild) {
        if (b.rigidbody) {
            auto colliders = b.colliders;
            for (Collider* c : colliders) {
                EnsureShape(*c);
                if (!JoinsBodies(*c)) {
                    // Became a trigger: it leaves the body for an object of its own.
                    std::erase(b.colliders, c);
                    c->body_ = nullptr;
                    MakeStatic(*c);
                }
            }
            RebuildBody(b);
        } else {
            Collider& c = *b.colliders[0];
            bool trigger = c.isTrigger;
            DetachCollider(c);  // deletes b
            EnsureShape(c);
            if (Rigidbody* rb = trigger || !JoinsBodies(c) ? nullptr : FindBodyFor(c)) {
                rb->body_->colliders.push_back(&c);
                RebuildBody(*rb->body_);
            } else {
                MakeStatic(c);
            }
        }
        return;
    }

    if (b.kind == BodyKind::Dynamic) {
        btRigidBody* body = RigidOf(b);
        Rigidbody& rb = *b.rigidbody;
        if (movedNow) {
            // Moved by code: the body goes where its transform now is, keeping its velocity.
            btTransform pose = ToBt(t.position(), t.rotation());
            body->setWorldTransform(pose);
            body->setInterpolationWorldTransform(pose);
            body->activate(true);
            b.version = version;
            if (b.inWorld) dynamics->updateSingleAabb(body);
        }
        if (beforeStep) {
            if (rb.pendingForce_ != Vec3(0) || rb.pendingTorque_ != Vec3(0)) {
                body->applyCentralForce(ToBt(rb.pendingForce_));
                body->applyTorque(ToBt(rb.pendingTorque_));
                body->activate(true);
                rb.pendingForce_ = Vec3(0);
                rb.pendingTorque_ = Vec3(0);
            }
        }
        return;
    }
    if (!movedNow) return;
    b.version = version;
    if (b.kind == BodyKind::Static && !b.moved) {
        b.moved = true;
        b.colliders[0]->moved_ = true;
        b.object->forceActivationState(ACTIVE_TAG);  // what moves meets sleeping bodies again
    }
    if (b.rigidbody) {
        btTransform pose = ToBt(t.position(), t.rotation());
        b.object->setWorldTransform(pose);
    } else {
        b.object->setWorldTransform(ColliderTransform(*b.colliders[0]));
    }
    if (b.inWorld) dynamics->updateSingleAabb(b.object.get());
}

void PhysicsWorld::Impl::Forget(Collider& c) {
    Body* b = c.body_;
    c.body_ = nullptr;
    c.registered_ = false;
    if (!b) return;
    if (b->rigidbody) {
        // The body keeps going without it until it is forgotten too; out of the world meanwhile.
        RemoveFromWorld(*b);
        std::erase(b->colliders, &c);
        RigidOf(*b)->setCollisionShape(b->empty.get());
    } else {
        DeleteBody(b);
    }
}

void PhysicsWorld::Impl::Forget(Rigidbody& rb) {
    Body* b = rb.body_;
    rb.body_ = nullptr;
    rb.registered_ = false;
    if (!b) return;
    btRigidBody* body = RigidOf(*b);
    for (Joint* j : joints)
        if (j->boundA_ == body || j->boundB_ == body) RemoveJointConstraint(*j);
    for (Collider* c : b->colliders) {
        c->body_ = nullptr;
        c->registered_ = false;
    }
    DeleteBody(b);
}

void PhysicsWorld::Impl::RemoveJointConstraint(Joint& j) {
    if (!j.constraint_) return;
    dynamics->removeConstraint(j.constraint_);
    delete j.constraint_;
    j.constraint_ = nullptr;
    j.boundA_ = j.boundB_ = nullptr;
}

void PhysicsWorld::Impl::TryCreateJoints() {
    // Every step: a joint follows edits of its connected body and waits for missing bodies.
    for (Joint* j : joints) {
        Rigidbody* a = j->GetComponent<Rigidbody>();
        Rigidbody* connected = j->connectedBody.get();
        btRigidBody* ba = a && a->body_ ? RigidOf(*a->body_) : nullptr;
        btRigidBody* bb = connected && connected->body_ ? RigidOf(*connected->body_) : nullptr;
        // A connected body that has been destroyed leaves the joint idle, not fixed to the world.
        bool wantsB = j->connectedBody.wasAssigned();
        if (j->constraint_ && (j->boundA_ != ba || j->boundB_ != bb)) RemoveJointConstraint(*j);
        if (j->constraint_ || !ba || (wantsB && !bb)) continue;
        // The frame: x along the axis, y along the secondary axis made square to it.
        Vec3 x = Normalized(j->axis);
        if (x == Vec3(0)) x = vec::right;
        Vec3 y = j->SecondaryAxis() - x * glm::dot(j->SecondaryAxis(), x);
        if (glm::length(y) < 1e-4f) y = std::abs(x.y) < 0.9f ? vec::up : vec::forward, y -= x * glm::dot(y, x);
        y = Normalized(y);
        Vec3 z = glm::cross(x, y);
        btMatrix3x3 basis(x.x, y.x, z.x, x.y, y.y, z.y, x.z, y.z, z.z);
        Vec3 scale = a->transform().lossyScale();
        btTransform frameA(basis, ToBt(j->anchor * scale));
        btTransform world = ba->getWorldTransform() * frameA;
        btTransform frameB = bb ? bb->getWorldTransform().inverse() * world : world;
        j->constraint_ = j->Create(*ba, bb, frameA, frameB);
        j->boundA_ = ba;
        j->boundB_ = bb;
        dynamics->addConstraint(j->constraint_, !j->enableCollision);
        ba->activate(true);
        if (bb) bb->activate(true);
    }
}

void PhysicsWorld::Impl::SendExits(Collider& c) {
    uint64_t id = c.instanceId();
    std::vector<std::pair<Ref<Collider>, Ref<Collider>>> exits;
    std::erase_if(pairs, [&](const PairState& s) {
        if (s.key.a != id && s.key.b != id) return false;
        if (s.trigger) exits.emplace_back(s.a, s.b);
        return true;
    });
    for (auto& [ra, rb] : exits) {
        Collider* a = ra.get();
        Collider* b = rb.get();
        if (!a || !b) continue;
        Deliver(*a, [b](Component& comp) { comp.OnTriggerExit(*b); });
        Deliver(*b, [a](Component& comp) { comp.OnTriggerExit(*a); });
    }
}

void PhysicsWorld::Impl::CollectContacts() {
    // Every touch of this step in the order met, grouped by pair afterwards: the pairs touching
    // now become `pairs`, sorted by key, with no node made per pair and step.
    std::vector<PairTouch> touches = std::move(touchScratch);
    touches.clear();
    // Consecutive touches are mostly of one pair (the points of one manifold).
    PairKey lastKey{0, 0};
    bool lastFresh = false;
    auto touch = [&](Collider* ca, Collider* cb, bool trigger, bool& swap) -> PairTouch& {
        swap = ca->instanceId() > cb->instanceId();
        PairKey key = swap ? PairKey{cb->instanceId(), ca->instanceId()} : PairKey{ca->instanceId(), cb->instanceId()};
        if (touches.empty() || !(key == lastKey)) {
            lastKey = key;
            auto kept = std::lower_bound(pairs.begin(), pairs.end(), key,
                                         [](const PairState& s, const PairKey& k) { return s.key < k; });
            lastFresh = kept == pairs.end() || !(kept->key == key);
        }
        touches.push_back({key, static_cast<uint32_t>(touches.size()), swap ? cb : ca, swap ? ca : cb, trigger,
                           lastFresh, false, {}});
        return touches.back();
    };
    for (const TriggerTouch& tt : dispatcher.triggerTouches) {
        Collider* ca = BodyOf(tt.a)->ColliderAt(tt.childA);
        Collider* cb = BodyOf(tt.b)->ColliderAt(tt.childB);
        bool swap = false;
        if (ca && cb && ca != cb) touch(ca, cb, true, swap);
    }
    // A predicted contact lies ahead of the body by at most this step's motion: it is met in
    // this step whatever its distance.
    auto scan = [&](btPersistentManifold* m, bool predicted) {
        int count = m->getNumContacts();
        if (count == 0) return;
        Body* A = BodyOf(m->getBody0());
        Body* B = BodyOf(m->getBody1());
        if (!A || !B) return;
        bool trigger = A->trigger || B->trigger;
        if (predicted && trigger) return;
        float limit = trigger ? kTriggerDistance : kTouchDistance;
        for (int k = 0; k < count; ++k) {
            const btManifoldPoint& p = m->getContactPoint(k);
            if (!predicted && p.getDistance() > limit) continue;
            Collider* ca = A->ColliderAt(p.m_index0);
            Collider* cb = B->ColliderAt(p.m_index1);
            if (!ca || !cb || ca == cb) continue;
            bool swap = false;
            PairTouch& t = touch(ca, cb, trigger, swap);
            if (t.fresh && !trigger) {
                // Seen from a: the point on b, the normal from b toward a.
                Vec3 normalOnB = FromBt(p.m_normalWorldOnB);
                ContactPoint& cp = t.point;
                cp.separation = p.getDistance();
                Vec3 onA = FromBt(p.getPositionWorldOnA()), onB = FromBt(p.getPositionWorldOnB());
                if (predicted) {
                    // A predicted point holds the swept body's centre at the step's start and the
                    // way it goes on to touch: the surface lies that far and a swept radius on.
                    const float radius = m->getBody0()->getCcdSweptSphereRadius();
                    onB = onA - normalOnB * (p.getDistance() + radius);
                    onA = onB;
                    cp.separation = 0;
                }
                if (!swap) {
                    cp.point = onB;
                    cp.normal = normalOnB;
                } else {
                    cp.point = onA;
                    cp.normal = -normalOnB;
                }
                t.hasPoint = true;
            }
        }
    };
    for (int i = 0, n = dispatcher.getNumManifolds(); i < n; ++i) scan(dispatcher.getManifoldByIndexInternal(i), false);
    auto* world = static_cast<DynamicsWorld*>(dynamics.get());
    for (int i = 0, n = world->numPredictiveManifolds(); i < n; ++i) scan(world->predictiveManifold(i), true);

    // By pair, and within a pair in the order met: a pair is what its first touch says.
    std::sort(touches.begin(), touches.end(), [](const PairTouch& x, const PairTouch& y) {
        return x.key < y.key || (x.key == y.key && x.order < y.order);
    });

    struct Event {
        enum Kind { Enter, Exit, Hit } kind;
        Ref<Collider> a, b;
        std::vector<ContactPoint> points;
    };
    std::vector<Event> events;
    std::vector<PairState> now = std::move(pairScratch);
    now.clear();
    for (size_t i = 0; i < touches.size();) {
        const PairTouch& first = touches[i];
        PairState s{first.key, Ref<Collider>(first.a), Ref<Collider>(first.b), first.trigger};
        std::vector<ContactPoint> points;
        size_t j = i;
        for (; j < touches.size() && touches[j].key == first.key; ++j) {
            if (!touches[j].hasPoint) continue;
            ContactPoint cp = touches[j].point;
            cp.thisCollider = s.a.get();
            cp.otherCollider = s.b.get();
            points.push_back(cp);
        }
        if (first.fresh) events.push_back({s.trigger ? Event::Enter : Event::Hit, s.a, s.b, std::move(points)});
        now.push_back(std::move(s));
        i = j;
    }
    // Trigger pairs kept from the last step and not touching now: both lists are sorted.
    for (size_t i = 0, k = 0; i < pairs.size(); ++i) {
        const PairState& s = pairs[i];
        while (k < now.size() && now[k].key < s.key) ++k;
        if (s.trigger && !(k < now.size() && now[k].key == s.key)) events.push_back({Event::Exit, s.a, s.b, {}});
    }
    pairs.swap(now);
    now.clear();
    pairScratch = std::move(now);
    touchScratch = std::move(touches);

    auto velocityOf = [](Collider* c) {
        Rigidbody* rb = c->attachedRigidbody();
        if (rb) return rb->velocity();
        if (auto* cc = dynamic_cast<CharacterController*>(c)) return cc->velocity();
        return Vec3(0);
    };
    for (Event& e : events) {
        Collider* a = e.a.get();
        Collider* b = e.b.get();
        if (!a || !b) continue;
        // What was destroyed in an earlier step of this frame is gone for the game already: a
        // bullet that struck once must not strike again before the frame ends.
        if (e.kind != Event::Exit && (a->gameObject().destroyRequested() || b->gameObject().destroyRequested()))
            continue;
        switch (e.kind) {
            case Event::Enter:
                Deliver(*a, [b](Component& c) { c.OnTriggerEnter(*b); });
                if (e.a && e.b) Deliver(*b, [a](Component& c) { c.OnTriggerEnter(*a); });
                break;
            case Event::Exit:
                Deliver(*a, [b](Component& c) { c.OnTriggerExit(*b); });
                if (e.a && e.b) Deliver(*b, [a](Component& c) { c.OnTriggerExit(*a); });
                break;
            case Event::Hit: {
                Vec3 va = velocityOf(a), vb = velocityOf(b);
                Collision ca;
                ca.collider = b;
                ca.rigidbody = b->attachedRigidbody();
                ca.contacts = e.points;
                ca.relativeVelocity = vb - va;
                Collision cb;
                cb.collider = a;
                cb.rigidbody = a->attachedRigidbody();
                cb.relativeVelocity = va - vb;
                for (ContactPoint p : e.points) {
                    // The same contact seen from b: the point on a's surface is within the
                    // separation of the one on b's; the normal turns round.
                    p.point = p.point - p.normal * p.separation;
                    p.normal = -p.normal;
                    std::swap(p.thisCollider, p.otherCollider);
                    cb.contacts.push_back(p);
                }
                Deliver(*a, [&ca](Component& c) { c.OnCollisionEnter(ca); });
                if (e.a && e.b) Deliver(*b, [&cb](Component& c) { c.OnCollisionEnter(cb); });
                break;
            }
        }
    }
}

void PhysicsWorld::Impl::Refilter() {
    for (auto& b : bodies)
        if (b->inWorld) {
            RemoveFromWorld(*b);
            AddToWorld(*b);
        }
}

namespace {

// Ray hits through the query filter; a ray that starts inside a convex shape does not hit it.
struct RayCollector final : btCollisionWorld::RayResultCallback {
    const QueryFilter& filter;
    bool all;
    std::vector<std::pair<float, RaycastHit>> hits;
    btVector3 from, to;
    RayCollector(const QueryFilter& f, bool a, btVector3 fr, btVector3 t) : filter(f), all(a), from(fr), to(t) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return filter.Accepts(static_cast<btCollisionObject*>(proxy->m_clientObject));
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        const Body* b = BodyOf(r.m_collisionObject);
        int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        Collider* c = b->ColliderAt(child);
        if (!c) return m_closestHitFraction;
        if (r.m_hitFraction <= 1e-6f && c->shape() && !c->shape()->concave) return m_closestHitFraction;
        btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                         : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        RaycastHit h;
        h.point = FromBt(from.lerp(to, r.m_hitFraction));
        h.normal = Normalized(FromBt(n));
        h.collider = c;
        hits.emplace_back(r.m_hitFraction, h);
        m_collisionObject = r.m_collisionObject;
        if (all) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        return r.m_hitFraction;
    }
};

}  // namespace

void PhysicsWorld::Impl::Raycast(const Ray& ray, float maxDistance, const QueryFilter& f, bool all,
                                 std::vector<RaycastHit>& out) {
    // Bullet's ray needs an end: "unlimited" stops at 100 km, far beyond any scene.
    float length = std::isfinite(maxDistance) ? maxDistance : 1e5f;
    if (length <= 0) return;
    btVector3 from = ToBt(ray.origin);
    btVector3 to = ToBt(ray.origin + ray.direction * length);
    RayCollector cb(f, all, from, to);
    dynamics->rayTest(from, to, cb);
    std::sort(cb.hits.begin(), cb.hits.end(), [](auto& x, auto& y) { return x.first < y.first; });
    if (!all && cb.hits.size() > 1) cb.hits.resize(1);
    for (auto& [fraction, h] : cb.hits) {
        h.distance = fraction * length;
        out.push_back(h);
    }
}

// ---------------------------------------------------------------- PhysicsWorld

PhysicsWorld::PhysicsWorld(World& world) : impl_(std::make_unique<Impl>(world)) {}
PhysicsWorld::~PhysicsWorld() = default;

Vec3 PhysicsWorld::gravity() const { return FromBt(impl_->dynamics->getGravity()); }

void PhysicsWorld::SetGravity(Vec3 g) {
    impl_->dynamics->setGravity(ToBt(g));
    for (auto& b : impl_->bodies)
        if (b->rigidbody && b->rigidbody->useGravity) RigidOf(*b)->setGravity(ToBt(g));
}

void PhysicsWorld::SetLayerCollision(int a, int b, bool collide) {
    if (a < 0 || a > 31 || b < 0 || b > 31) {
        log::Warning("layer collision: layers " + std::to_string(a) + " and " + std::to_string(b) +
                     " must lie in 0..31; matrix unchanged");
        return;
    }
    if (LayersCollide(a, b) == collide) return;
    auto set = [&](int x, int y) {
        if (collide)
            impl_->layerMatrix[x] |= 1u << y;
        else
            impl_->layerMatrix[x] &= ~(1u << y);
    };
    set(a, b);
    set(b, a);
    impl_->Refilter();
}

bool PhysicsWorld::LayersCollide(int a, int b) const {
    if (a < 0 || a > 31 || b < 0 || b > 31) return false;
    return (impl_->layerMatrix[a] & (1u << b)) != 0;
}

namespace {
QueryFilter RayFilter(uint32_t layerMask, QueryTriggers triggers) {
    QueryFilter f;
    f.layerMask = layerMask;
    f.triggers = triggers == QueryTriggers::Collide;
    return f;
}
}  // namespace

bool PhysicsWorld::Raycast(const Ray& ray, RaycastHit* hit, float maxDistance, uint32_t layerMask,
                           QueryTriggers triggers) {
    impl_->SyncIfStale();
    std::vector<RaycastHit> out;
    impl_->Raycast(ray, maxDistance, RayFilter(layerMask, triggers), false, out);
    if (out.empty()) return false;
    if (hit) *hit = out[0];
    return true;
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const Ray& ray, float maxDistance, uint32_t layerMask,
                                                 QueryTriggers triggers) {
    impl_->SyncIfStale();
    std::vector<RaycastHit> out;
    impl_->Raycast(ray, maxDistance, RayFilter(layerMask, triggers), true, out);
    return out;
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(Vec3 center, float radius, uint32_t layerMask,
                                                   QueryTriggers triggers) {
    impl_->SyncIfStale();
    struct Collector final : btCollisionWorld::ContactResultCallback {
        QueryFilter filter;
        const btCollisionObject* probe = nullptr;
        std::vector<Collider*> found;
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            return filter.Accepts(static_cast<btCollisionObject*>(proxy->m_clientObject));
        }
        btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int i0,
                                 const btCollisionObjectWrapper* w1, int, int i1) override {
            if (cp.getDistance() > 0) return 0;
            bool probeFirst = w0->getCollisionObject() == probe;
            const btCollisionObject* other = probeFirst ? w1->getCollisionObject() : w0->getCollisionObject();
            Collider* c = BodyOf(other)->ColliderAt(probeFirst ? i1 : i0);
            if (c && std::find(found.begin(), found.end(), c) == found.end()) found.push_back(c);
            return 0;
        }
    };
    btSphereShape sphere(std::max(radius, 1e-4f));
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
    Collector cb;
    cb.filter.layerMask = layerMask;
    cb.filter.triggers = triggers == QueryTriggers::Collide;
    cb.probe = &probe;
    impl_->dynamics->contactTest(&probe, cb);
    return cb.found;
}

void PhysicsWorld::Impl::SyncAll(bool beforeStep) {
    // Bodies may be rebuilt (deleted and made anew at the end of the list) on the way: the
    // cursor skips the deleted and leaves the new ones for the next pass.
    SyncCursor cursor{0, bodies.size()};
    syncCursors.push_back(&cursor);
    // Neighbours in the list mostly share a parent (the pieces of one bunker, one soldier's
    // limbs), and no transform moves during the pass: the last parent's chain is read once.
    const Transform* lastParent = nullptr;
    uint64_t lastParentVersion = 0;
    while (cursor.next < cursor.end) {
        Body* b = bodies[cursor.next++].get();
        if (!beforeStep && b->kind == BodyKind::Dynamic) continue;
        if (b->own && b->watch.transform) {
            // The common case, a collider of its own that nothing touched, settled here: SyncBody
            // would find the same transform, layer, shape and trigger flag and do nothing. The
            // transform itself is not read: a new parent changes its own version too.
            const Collider& c = *b->own;
            uint64_t version = b->watch.version;
            if (b->parent) {
                if (b->parent != lastParent) {
                    lastParent = b->parent;
                    lastParentVersion = lastParent->changeCount();
                }
                version = std::max(version, lastParentVersion);
            }
            if (version == b->version && b->watch.layer == b->layer && c.isTrigger == c.shapeTrigger_ &&
                c.ShapeDigest() == c.shapeDigest_)
                continue;
        }
        if (beforeStep && b->rigidbody) ApplyBodySettings(*b->rigidbody);
        SyncBody(*b, beforeStep);
    }
    syncCursors.pop_back();
    syncedFrame = world.time.frameCount;
    syncedFixedTime = world.time.fixedTime;
}

void PhysicsWorld::Impl::SyncIfStale() {
    if (syncedFrame != world.time.frameCount || syncedFixedTime != world.time.fixedTime) SyncAll(false);
}

void PhysicsWorld::SyncTransforms() { impl_->SyncAll(false); }

void PhysicsWorld::FixedStep(World&, float dt) {
    Impl& m = *impl_;
    m.SyncAll(true);
    m.TryCreateJoints();

    m.dispatcher.triggerTouches.clear();
    m.dynamics->stepSimulation(dt, 0, dt);

    for (auto& bp : m.bodies) {
        Body& b = *bp;
        if (b.kind != BodyKind::Dynamic || !b.inWorld) continue;
        btRigidBody* body = RigidOf(b);
        if (!body->isActive()) continue;
        const btTransform& pose = body->getWorldTransform();
        b.transform->SetPositionAndRotation(FromBt(pose.getOrigin()), FromBt(pose.getRotation()));
        b.version = b.transform->changeCount();
    }
    m.CollectContacts();
}

void PhysicsWorld::AddCollider(Collider& c) {
    if (c.registered_) return;
    c.registered_ = true;
    c.physics_ = this;
    impl_->EnsureShape(c);
    if (Rigidbody* rb = JoinsBodies(c) ? FindBodyFor(c) : nullptr) {
        rb->body_->colliders.push_back(&c);
        impl_->RebuildBody(*rb->body_);
    } else {
        impl_->MakeStatic(c);
    }
}

void PhysicsWorld::RemoveCollider(Collider& c) {
    if (!c.registered_) return;
    c.registered_ = false;
    impl_->SendExits(c);
    impl_->DetachCollider(c);
}

void PhysicsWorld::AddBody(Rigidbody& rb) {
    if (rb.registered_) return;
    rb.registered_ = true;
    rb.physics_ = this;
    Impl& m = *impl_;
    Body* b = m.NewBody();
    b->kind = BodyKind::Dynamic;
    b->rigidbody = &rb;
    b->transform = &rb.transform();
    b->empty = std::make_unique<btEmptyShape>();
    btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, b->empty.get());
    auto body = std::make_unique<btRigidBody>(info);
    body->setUserPointer(b);
    body->setLinearVelocity(ToBt(rb.velocity_));
    body->setAngularVelocity(ToBt(rb.angularVelocity_));
    b->object = std::move(body);
    rb.body_ = b;
    rb.appliedKinematic_ = false;
    rb.appliedMass_ = rb.appliedDrag_ = rb.appliedAngularDrag_ = -1;
    rb.appliedGravity_ = !rb.useGravity;
    rb.appliedFreeze_ = !rb.freezeRotation;
    rb.appliedCcd_ = rb.collisionDetection == CollisionDetection::Discrete ? CollisionDetection::Continuous
                                                                          : CollisionDetection::Discrete;
    // Colliders already in the world that now belong to this body move over to it.
    for (Collider* c : rb.GetComponentsInChildren<Collider>()) {
        if (!c->registered_ || !JoinsBodies(*c) || FindBodyFor(*c) != &rb) continue;
        if (c->body_ && c->body_ != b) m.DetachCollider(*c);
        if (std::find(b->colliders.begin(), b->colliders.end(), c) == b->colliders.end()) b->colliders.push_back(c);
    }
    m.RebuildBody(*b);
    // The trigger objects below it now follow a moving body.
    for (Collider* c : rb.GetComponentsInChildren<Collider>())
        if (c->registered_ && c->body_ && c->body_ != b && !c->body_->rigidbody && c->body_->kind == BodyKind::Static) {
            m.DetachCollider(*c);
            m.MakeStatic(*c);
        }
}

void PhysicsWorld::RemoveBody(Rigidbody& rb) {
    if (!rb.registered_) return;
    rb.registered_ = false;
    Impl& m = *impl_;
    Body* b = rb.body_;
    btRigidBody* body = RigidOf(*b);
    for (Joint* j : m.joints)
        if (j->boundA_ == body || j->boundB_ == body) {
            m.RemoveJointConstraint(*j);
        }
    rb.velocity_ = FromBt(body->getLinearVelocity());
    rb.angularVelocity_ = FromBt(body->getAngularVelocity());
    auto colliders = b->colliders;
    rb.body_ = nullptr;
    m.DeleteBody(b);
    // What it carried stands on its own again (or joins a body further up).
    for (Collider* c : colliders) {
        c->body_ = nullptr;
        if (Rigidbody* up = FindBodyFor(*c)) {
            up->body_->colliders.push_back(c);
            m.RebuildBody(*up->body_);
        } else {
            m.MakeStatic(*c);
        }
    }
}

void PhysicsWorld::AddJoint(Joint& j) {
    if (j.registered_) return;
    j.registered_ = true;
    j.physics_ = this;
    impl_->joints.push_back(&j);
    impl_->TryCreateJoints();
}

void PhysicsWorld::RemoveJoint(Joint& j) {
    if (!j.registered_) return;
    j.registered_ = false;
    impl_->RemoveJointConstraint(j);
    std::erase(impl_->joints, &j);
}

void PhysicsWorld::WakeBody(Rigidbody& rb) {
    if (rb.body_) RigidOf(*rb.body_)->activate(true);
}

// ---------------------------------------------------------------- Physics

PhysicsWorld& Physics::world() { return World::Current().Service<PhysicsWorld>(); }

bool Physics::Raycast(Vec3 origin, Vec3 direction, RaycastHit* hit, float maxDistance, uint32_t layerMask,
                      QueryTriggers triggers) {
    return world().Raycast(Ray(origin, direction), hit, maxDistance, layerMask, triggers);
}

bool Physics::Raycast(const Ray& ray, RaycastHit* hit, float maxDistance, uint32_t layerMask,
                      QueryTriggers triggers) {
    return world().Raycast(ray, hit, maxDistance, layerMask, triggers);
}

std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance, uint32_t layerMask) {
    return world().RaycastAll(ray, maxDistance, layerMask);
}

std::vector<Collider*> Physics::OverlapSphere(Vec3 center, float radius, uint32_t layerMask) {
    return world().OverlapSphere(center, radius, layerMask);
}

void Physics::IgnoreLayerCollision(int a, int b, bool ignore) { world().SetLayerCollision(a, b, !ignore); }
bool Physics::GetIgnoreLayerCollision(int a, int b) { return !world().LayersCollide(a, b); }
Vec3 Physics::gravity() { return world().gravity(); }
void Physics::SetGravity(Vec3 g) { world().SetGravity(g); }

}  // namespace engine
