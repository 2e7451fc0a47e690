#include "game/combat/damage_other.h"

#include "game/combat/blast_target.h"
#include "game/combat/entity.h"

#include "engine/physics/collider.h"

void DamageOther::OnTriggerEnter(engine::Collider& other) {
    const std::string& side = transform().root().gameObject().tag();
    engine::GameObject& hit = other.gameObject();
    // Before the damage, which decides how a squad soldier dies.
    auto* reactor = hit.GetComponent<BlastTarget>();
    if (reactor) reactor->EnterBlast();
    if (reactor && reactor->SparedByBlast()) return;
    if (auto* own = hit.GetComponent<Entity>(); own && !other.CompareTag(side)) {
        own->TakeDamage(damage);
        return;
    }
    // A limb of a soldier: its side is the tag of the whole figure.
    if (auto* nearest = hit.GetComponentInParent<Entity>();
        nearest && !other.transform().root().gameObject().CompareTag(side))
        nearest->TakeDamage(damage);
}

void DamageOther::OnTriggerExit(engine::Collider& other) {
    if (auto* reactor = other.GetComponent<BlastTarget>()) reactor->LeaveBlast();
}

void DamageOther::DestroySelf() { Destroy(&gameObject()); }

REFLECT(DamageOther, FIELDS(damage), METHODS(DestroySelf))
