#pragma once
// What the contact hooks and the queries hand back: a collision with its contact points, and a
// ray hit.

#include "engine/math/math.h"

#include <vector>

namespace engine {

class Collider;
class Rigidbody;
class GameObject;
class Transform;

struct ContactPoint {
    Vec3 point{0};        // on the surface of the other collider
    Vec3 normal{0};       // pointing from the other collider toward this one
    float separation = 0;  // negative while the two overlap
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

// Handed to OnCollisionEnter, from the point of view of the object that receives it: `collider`
// is the other one. Valid only during the call.
struct Collision {
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;  // the other collider's body, if it has one
    std::vector<ContactPoint> contacts;
    Vec3 relativeVelocity{0};  // other's velocity minus this one's, at the time of contact

    GameObject* gameObject() const;
    Transform* transform() const;
    const ContactPoint& GetContact(int i) const { return contacts.at(static_cast<size_t>(i)); }
    int contactCount() const { return static_cast<int>(contacts.size()); }
};

struct RaycastHit {
    Vec3 point{0};
    Vec3 normal{0};
    float distance = 0;
    Collider* collider = nullptr;

    Rigidbody* rigidbody() const;
    Transform* transform() const;
};

}  // namespace engine
