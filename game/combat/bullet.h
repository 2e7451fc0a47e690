#pragma once
// The projectile every gun fires: it damages the first damageable actor it strikes, leaves an
// impact effect chosen by what it struck, and is gone after its first collision or 8 seconds.

#include "engine/core/component.h"

#include <vector>

class Bullet : public engine::Component {
    COMPONENT(Bullet)
public:
    float damage = 0;  // set by the gun that fires it
    // Impact effects in a fixed order: blood (any actor), sand, water, metal.
    std::vector<engine::TemplateRef> bloodSandWaterMetal;

    void Awake() override;
    void Start() override;
    void OnCollisionEnter(const engine::Collision& collision) override;

private:
    void LeaveEffect(size_t index, engine::Vec3 point, engine::Quat rotation) const;

    bool struck_ = false;  // later contacts before the bullet is gone change nothing
};
