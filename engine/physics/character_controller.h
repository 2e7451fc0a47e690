#pragma once
// The character mover: an upright capsule moved only by Move(), which collides with static and
// kinematic colliders and slides along them. It climbs steps up to `stepOffset`, walks slopes up
// to `slopeLimit` degrees and stands on what is below it. It rides what it stands on: as a child
// of a moving object (the landing craft) it goes where its parent takes it, and standing on a
// moving collider that is not its parent it is carried along. Dynamic bodies do not stop it;
// it pushes them. Disabling it takes its capsule out of the world.

#include "engine/physics/collider.h"

namespace engine {

enum CollisionFlags : int {
    CollidedNone = 0,
    CollidedSides = 1,
    CollidedAbove = 2,
    CollidedBelow = 4,
};

class CharacterController final : public Collider {
    COMPONENT(CharacterController)
public:
    float height = 2;
    float radius = 0.5f;
    float slopeLimit = 45;
    float stepOffset = 0.3f;
    float skinWidth = 0.02f;
    // Moves shorter than this are ignored (sub-millimetre jitter).
    float minMoveDistance = 0.0001f;

    // Moves by `motion` (metres, world space); returns which sides touched something.
    int Move(Vec3 motion);
    // Move(speed × deltaTime) plus gravity; speed's y is ignored.
    bool SimpleMove(Vec3 speed);
    bool isGrounded() const { return grounded_; }
    // The last move's displacement over the time step it ran in.
    Vec3 velocity() const { return velocity_; }
    int collisionFlags() const { return flags_; }

    void OnEnable() override;
    void AppendWorldTriangles(std::vector<Vec3>&, std::vector<int>&) const override {}
    std::unique_ptr<physics_detail::ShapeData> BuildShape(Vec3 scale) const override;
    uint64_t ShapeDigest() const override;

private:
    Vec3 Carry(Vec3 p);

    bool grounded_ = false;
    int flags_ = 0;
    Vec3 velocity_{0};
    float fallSpeed_ = 0;
    // What it stood on at the end of the last move, and where that was then.
    Ref<Collider> ground_;
    Vec3 groundPosition_{0};
    Quat groundRotation_{1, 0, 0, 0};
    // The parent the ground's pose was measured under: a pose taken inside the landing craft
    // means nothing once the character has left it.
    const Transform* groundParent_ = nullptr;  // compared, never followed
};

}  // namespace engine
