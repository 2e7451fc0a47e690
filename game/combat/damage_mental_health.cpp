/*
 * Makes a visible object cost the player mental health as it starts.
 */
#include "game/combat/damage_mental_health.h"

#include "game/combat/player_body.h"

#include "engine/render/renderer.h"

void DamageMentalHealth::Start() {
    auto* r = GetComponent<engine::Renderer>();
    // A renderer on a child does not count.
    if (!r || !r->isVisible()) return;
    if (auto* player = FindObjectOfType<PlayerBody>()) player->TakeMentalDamage(10);
}

REFLECT(DamageMentalHealth)
