#include "game/combat/ragdoll.h"

#include "engine/physics/joint.h"

void Ragdoll::Start() {
    rB.clear();
    for (engine::Rigidbody* b : GetComponentsInChildren<engine::Rigidbody>()) rB.emplace_back(b);
    for (auto& b : rB) {
        if (isAnimated)
            b->isKinematic = true;
        else
            b->useGravity = false;
    }
    if (!destroyItAll) return;
    for (auto& b : rB) {
        if (auto* joint = b->GetComponent<engine::Joint>()) Destroy(joint);
        Destroy(b.get());
    }
}

void Ragdoll::Update() {
    if (isAnimated || destroyItAll) return;
    for (auto& b : rB) {
        if (!b) continue;
        engine::Transform& t = b->transform();
        engine::Vec3 p = t.position();
        const float y = engine::Clamp(p.y, kFloatBottom, kFloatTop);
        if (y == p.y) continue;
        t.SetPosition({p.x, y, p.z});
        // Held at the surface (or the bottom) it stops going that way: a part still moving
        // outward would be put back every frame, and each put-back wakes the whole body, which
        // then never comes to rest.
        const engine::Vec3 v = b->velocity();
        if ((y < p.y && v.y > 0) || (y > p.y && v.y < 0)) b->SetVelocity({v.x, 0, v.z});
    }
}

REFLECT(Ragdoll, FIELDS(rB, isAnimated, destroyItAll))
