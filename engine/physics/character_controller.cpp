#include "engine/physics/character_controller.h"

#include "engine/physics/internal/bullet.h"

#include <cstring>

namespace engine {

using namespace physics_detail;

namespace {

constexpr int kSlideIterations = 4;

// What the capsule's own sweeps stop at: static, kinematic and other characters' colliders on
// layers its own layer collides with; never triggers or dynamic bodies (those it pushes).
struct MoverFilter {
    const btCollisionObject* self = nullptr;
    const PhysicsWorld* physics = nullptr;
    int layer = 0;
    bool Accepts(const btCollisionObject* o) const {
        if (o == self) return false;
        const Body* b = BodyOf(o);
        if (!b || b->trigger || b->kind == BodyKind::Dynamic) return false;
        return physics->LayersCollide(layer, b->layer);
    }
};

struct SweepHit {
    bool hit = false;
    float fraction = 1;
    Vec3 normal{0};
    Vec3 point{0};
    Collider* collider = nullptr;
};

struct SweepCallback final : btCollisionWorld::ConvexResultCallback {
    const MoverFilter& filter;
    btVector3 dir;
    SweepHit result;
    SweepCallback(const MoverFilter& f, btVector3 d) : filter(f), dir(d) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return filter.Accepts(static_cast<btCollisionObject*>(proxy->m_clientObject));
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                         : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // Surfaces it moves along or away from do not stop it.
        if (n.dot(dir) > -1e-4f) return m_closestHitFraction;
        if (r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        result.hit = true;
        result.fraction = r.m_hitFraction;
        result.normal = Normalized(FromBt(n));
        result.point = FromBt(r.m_hitPointLocal);
        int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        result.collider = BodyOf(r.m_hitCollisionObject)->ColliderAt(child);
        return r.m_hitFraction;
    }
};

struct Capsule {
    float radius;
    float height;  // whole length, caps included
};

Capsule CapsuleOf(const CharacterController& cc) {
    Vec3 s = glm::abs(cc.transform().lossyScale());
    float r = std::max(1e-3f, cc.radius * std::max(s.x, s.z));
    return {r, std::max(2 * r, cc.height * s.y)};
}

class Mover {
public:
    Mover(const CharacterController& cc, PhysicsWorld& pw)
        : cc_(cc), pw_(pw), capsule_(CapsuleOf(cc)), shape_(capsule_.radius, capsule_.height - 2 * capsule_.radius) {
        filter_.self = cc.body() ? cc.body()->object.get() : nullptr;
        filter_.physics = &pw;
        filter_.layer = cc.gameObject().layer();
    }

    SweepHit Sweep(Vec3 from, Vec3 delta) const {
        SweepHit none;
        float len = glm::length(delta);
        if (len < 1e-7f) return none;
        SweepCallback cb(filter_, ToBt(delta / len));
        btTransform a(btQuaternion::getIdentity(), ToBt(from));
        btTransform b(btQuaternion::getIdentity(), ToBt(from + delta));
        pw_.impl().dynamics->convexSweepTest(&shape_, a, b, cb, 0);
        return cb.result;
    }

    // Moves as far as it can along `delta`, staying `skin` short of what it hits: the sweep
    // looks a skin further than the move so that the mover never ends touching a surface.
    Vec3 MoveAlong(Vec3 from, Vec3 delta, SweepHit* hitOut = nullptr) const {
        float len = glm::length(delta);
        SweepHit none;
        if (hitOut) *hitOut = none;
        if (len < 1e-7f) return from;
        Vec3 dir = delta / len;
        float reach = len + cc_.skinWidth;
        SweepHit h = Sweep(from, dir * reach);
        if (hitOut) *hitOut = h;
        if (!h.hit) return from + delta;
        float travel = std::clamp(h.fraction * reach - cc_.skinWidth, 0.0f, len);
        return from + dir * travel;
    }

    // The slope under a contact, read by a short ray just inside it: on a step's edge the
    // capsule's rounded bottom touches at an angle while the step itself is flat.
    float SlopeAt(const SweepHit& h, Vec3 capsuleCentre) const {
        Vec3 toAxis = Vec3(capsuleCentre.x - h.point.x, 0, capsuleCentre.z - h.point.z);
        Vec3 probe = h.point + Normalized(toAxis) * 0.01f;
        btVector3 from = ToBt(probe + Vec3(0, 0.1f, 0));
        btVector3 to = ToBt(probe - Vec3(0, 0.2f, 0));
        struct RayCb final : btCollisionWorld::ClosestRayResultCallback {
            const MoverFilter& filter;
            RayCb(const MoverFilter& f, const btVector3& a, const btVector3& b) : ClosestRayResultCallback(a, b), filter(f) {}
            bool needsCollision(btBroadphaseProxy* proxy) const override {
                return filter.Accepts(static_cast<btCollisionObject*>(proxy->m_clientObject));
            }
        } ray(filter_, from, to);
        pw_.impl().dynamics->rayTest(from, to, ray);
        Vec3 n = ray.hasHit() ? Normalized(FromBt(ray.m_hitNormalWorld)) : h.normal;
        if (n.y < 0) n = -n;
        return Angle(n, vec::up);
    }

    Vec3 Depenetrate(Vec3 p) const {
        struct ContactCb final : btCollisionWorld::ContactResultCallback {
            const MoverFilter& filter;
            const btCollisionObject* probe;
            Vec3 push{0};
            ContactCb(const MoverFilter& f, const btCollisionObject* p) : filter(f), probe(p) {}
            bool needsCollision(btBroadphaseProxy* proxy) const override {
                return filter.Accepts(static_cast<btCollisionObject*>(proxy->m_clientObject));
            }
            btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                                     const btCollisionObjectWrapper*, int, int) override {
                float d = cp.getDistance();
                if (d >= -1e-4f) return 0;
                // normalWorldOnB points from B toward A.
                Vec3 n = FromBt(cp.m_normalWorldOnB);
                if (w0->getCollisionObject() != probe) n = -n;
                Vec3 out = n * -d;
                for (int i = 0; i < 3; ++i)
                    if (std::abs(out[i]) > std::abs(push[i])) push[i] = out[i];
                return 0;
            }
        };
        btCollisionObject probe;
        probe.setCollisionShape(const_cast<btCapsuleShape*>(&shape_));
        for (int i = 0; i < 4; ++i) {
            probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(p)));
            ContactCb cb(filter_, &probe);
            pw_.impl().dynamics->contactTest(&probe, cb);
            if (glm::length(cb.push) < 1e-4f) break;
            p += cb.push;
        }
        return p;
    }

    Vec3 Slide(Vec3 p, Vec3 motion, int& flags) const {
        Vec3 remaining = motion;
        Vec3 heading = Normalized(motion);
        for (int i = 0; i < kSlideIterations && glm::length(remaining) > 1e-6f; ++i) {
            SweepHit h;
            Vec3 next = MoveAlong(p, remaining, &h);
            if (!h.hit) return next;
            flags |= CollidedSides;
            Vec3 left = remaining - (next - p);
            p = next;
            // Walls and slopes met sideways both hold it back horizontally; ramps are walked
            // by the step up and the settle down that follow.
            Vec3 n(h.normal.x, 0, h.normal.z);
            n = glm::length(n) > 1e-4f ? Normalized(n) : h.normal;
            remaining = left - n * glm::dot(left, n);
            if (glm::dot(remaining, heading) <= 0) break;
        }
        return p;
    }

    float radius() const { return capsule_.radius; }
    float halfHeight() const { return capsule_.height * 0.5f; }

private:
    const CharacterController& cc_;
    PhysicsWorld& pw_;
    Capsule capsule_;
    btCapsuleShape shape_;
    MoverFilter filter_;
};

}  // namespace

std::unique_ptr<ShapeData> CharacterController::BuildShape(Vec3) const {
    auto d = std::make_unique<ShapeData>();
    Capsule c = CapsuleOf(*this);
    d->shape = std::make_unique<btCapsuleShape>(c.radius, c.height - 2 * c.radius);
    return d;
}

uint64_t CharacterController::ShapeDigest() const {
    uint64_t h = 1469598103934665603ull;
    for (float f : {radius, height}) {
        uint32_t bits;
        std::memcpy(&bits, &f, sizeof bits);
        h = (h ^ bits) * 1099511628211ull;
    }
    return h;
}

void CharacterController::OnEnable() {
    Collider::OnEnable();
    grounded_ = false;
    ground_ = nullptr;
    velocity_ = Vec3(0);
}

// The motion of what it stood on since the last move, measured in its parent's space so that a
// ground that moves along with its parent (the craft's deck, with the player inside the craft)
// adds nothing: the hierarchy has carried it already.
Vec3 CharacterController::Carry(Vec3 p) {
    Collider* g = ground_.get();
    if (!g || !g->isActiveAndEnabled()) return p;
    Transform* parent = transform().parent();
    if (parent != groundParent_) return p;
    Vec3 gp = g->transform().position();
    Quat gr = g->transform().rotation();
    if (parent) {
        gp = parent->InverseTransformPoint(gp);
        gr = glm::inverse(parent->rotation()) * gr;
        p = parent->InverseTransformPoint(p);
    }
    p = gp + gr * glm::inverse(groundRotation_) * (p - groundPosition_);
    return parent ? parent->TransformPoint(p) : p;
}

int CharacterController::Move(Vec3 motion) {
    if (!isActiveAndEnabled() || !physics() || !body()) return CollidedNone;
    PhysicsWorld& pw = *physics();
    // The deck it stands on may have moved this frame before the physics step.
    pw.SyncTransforms();
    Mover mover(*this, pw);

    Vec3 start = transform().position() + center;
    Vec3 p = mover.Depenetrate(Carry(start));
    Vec3 from = p;
    int flags = CollidedNone;

    if (glm::length(motion) < minMoveDistance) motion = Vec3(0);
    Vec3 horizontal(motion.x, 0, motion.z);
    float up = std::max(motion.y, 0.0f);
    float down = std::max(-motion.y, 0.0f);
    float step = glm::length(horizontal) > 1e-6f ? stepOffset : 0.0f;

    auto pass = [&](float lift, int& f, SweepHit& ground) {
        SweepHit ceiling;
        Vec3 q = mover.MoveAlong(from, Vec3(0, up + lift, 0), &ceiling);
        if (ceiling.hit && up > 0) f |= CollidedAbove;
        float stepRise = std::max(0.0f, q.y - from.y - up);
        q = mover.Slide(q, horizontal, f);
        // Settle: back down the step, the downward motion, and a skin further to find the
        // ground it stands on without moving there.
        float settle = stepRise + down;
        float probe = settle + skinWidth;
        Vec3 r = mover.MoveAlong(q, Vec3(0, -probe, 0), &ground);
        if (!ground.hit) r = q - Vec3(0, settle, 0);
        return r;
    };

    SweepHit ground;
    Vec3 r = pass(step, flags, ground);
    bool walkable = ground.hit && mover.SlopeAt(ground, r) <= slopeLimit + 0.5f;
    float feet = from.y - mover.halfHeight();
    bool tooHigh = ground.hit && ground.point.y - feet > stepOffset + 1e-3f;
    if (step > 0 && ground.hit && (!walkable || tooHigh) && r.y > from.y + 1e-3f) {
        // Stepped onto a slope too steep to stand on, or came down on the edge of a step
        // higher than the offset: move as if there were no step.
        flags = CollidedNone;
        r = pass(0, flags, ground);
        walkable = ground.hit && mover.SlopeAt(ground, r) <= slopeLimit + 0.5f;
    }
    if (ground.hit && !walkable && down > 0) {
        // On a slope too steep to stand on, the downward motion slides it down the slope.
        Vec3 n = ground.normal;
        Vec3 along = Vec3(0, -down, 0) - n * glm::dot(Vec3(0, -down, 0), n);
        if (along.y < 0) r = mover.MoveAlong(r, along);
    }
    grounded_ = ground.hit && walkable;
    if (ground.hit) flags |= CollidedBelow;

    Collider* groundCollider = grounded_ ? ground.collider : nullptr;
    ground_ = groundCollider;
    if (groundCollider) {
        Transform* parent = transform().parent();
        groundPosition_ = groundCollider->transform().position();
        groundRotation_ = groundCollider->transform().rotation();
        groundParent_ = parent;
        if (parent) {
            groundPosition_ = parent->InverseTransformPoint(groundPosition_);
            groundRotation_ = glm::inverse(parent->rotation()) * groundRotation_;
        }
    }

    transform().SetPosition(r - center);
    float dt = Time::deltaTime();
    velocity_ = dt > 0 ? (r - from) / dt : Vec3(0);
    flags_ = flags;
    return flags;
}

bool CharacterController::SimpleMove(Vec3 speed) {
    float dt = Time::deltaTime();
    fallSpeed_ = grounded_ ? 1.0f : fallSpeed_ + 9.81f * dt;
    Move(Vec3(speed.x * dt, -fallSpeed_ * dt, speed.z * dt));
    return grounded_;
}

}  // namespace engine

REFLECT_DERIVED(engine::CharacterController, engine::Collider,
                FIELDS(height, radius, slopeLimit, stepOffset, skinWidth, minMoveDistance))
