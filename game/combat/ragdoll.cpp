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
        if (y != p.y) t.SetPosition({p.x, y, p.z});
    }
}

REFLECT(Ragdoll, FIELDS(rB, isAnimated, destroyItAll))
