#include "game/combat/bullet.h"

#include "game/combat/entity.h"

#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/rigidbody.h"

namespace {

constexpr float kLifetime = 8;
enum Effect : size_t { kBlood = 0, kSand = 1, kWater = 2, kMetal = 3 };

}  // namespace

void Bullet::Awake() {
    // The round keeps the heading the gun gave it: a contact would otherwise spin it before
    // OnCollisionEnter reads it, and the blood would point wherever the spin left it.
    if (auto* body = GetComponent<engine::Rigidbody>()) body->freezeRotation = true;
}

void Bullet::Start() { Destroy(&gameObject(), kLifetime); }

void Bullet::OnCollisionEnter(const engine::Collision& collision) {
    // Destruction takes effect at the end of the frame; a second contact in the same steps
    // must not strike again.
    if (struck_ || !collision.collider) return;
    struck_ = true;
    engine::GameObject& struck = collision.collider->gameObject();
    engine::Vec3 point = collision.contactCount() > 0 ? collision.GetContact(0).point
                                                      : transform().position();

    // The struck collider's own Entity, else the nearest one above it (a limb's soldier).
    // A switched-off actor (the squad body the dead player is carried to) takes nothing.
    Entity* own = struck.GetComponent<Entity>();
    Entity* nearest = own ? own : struck.GetComponentInParent<Entity>();
    if (nearest && nearest->enabled()) {
        nearest->TakeDamage(damage);
        // Blood follows the bullet's direction of flight (its rotation is frozen).
        LeaveEffect(kBlood, point, transform().rotation());
    } else if (!nearest) {
        // Surface effects stand upright, whatever the bullet's direction.
        if (struck.CompareTag("Sand"))
            LeaveEffect(kSand, point, engine::Identity());
        else if (struck.CompareTag("Water"))
            LeaveEffect(kWater, point, engine::Identity());
        else if (struck.CompareTag("Metal"))
            LeaveEffect(kMetal, point, engine::Identity());
    }
    Destroy(&gameObject());
}

void Bullet::LeaveEffect(size_t index, engine::Vec3 point, engine::Quat rotation) const {
    if (index >= bloodSandWaterMetal.size() || !bloodSandWaterMetal[index]) return;
    Instantiate(*bloodSandWaterMetal[index], point, rotation);
}

REFLECT(Bullet, FIELDS(damage, bloodSandWaterMetal))
