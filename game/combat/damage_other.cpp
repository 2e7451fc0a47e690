#include "game/combat/damage_other.h"

#include "game/ai/allies.h"
#include "game/combat/entity.h"
#include "game/player/player_controller.h"

#include "engine/physics/collider.h"

void DamageOther::OnTriggerEnter(engine::Collider& other) {
    const std::string& side = transform().root().gameObject().tag();
    engine::GameObject& hit = other.gameObject();
    auto* player = hit.GetComponent<PlayerController>();
    if (!player) {
        // Set before the damage, which decides how the soldier dies.
        if (auto* ally = hit.GetComponent<Allies>()) ally->boomed = true;
        if (auto* own = hit.GetComponent<Entity>(); own && !other.CompareTag(side)) {
            own->TakeDamage(damage);
            return;
        }
        // A limb of a soldier: its side is the tag of the whole figure.
        if (auto* nearest = hit.GetComponentInParent<Entity>();
            nearest && !other.transform().root().gameObject().CompareTag(side))
            nearest->TakeDamage(damage);
        return;
    }
    player->StartCoroutine(player->VolumeChange(0.15f, 0.25f, false));
    player->TakeMentalDamage(player->maxMentalHealth / 2);
}

void DamageOther::OnTriggerExit(engine::Collider& other) {
    if (auto* ally = other.GetComponent<Allies>()) {
        ally->boomed = true;
        ally->StopBoom();
    }
}

void DamageOther::DestroySelf() { Destroy(&gameObject()); }

REFLECT(DamageOther, FIELDS(damage), METHODS(DestroySelf))
