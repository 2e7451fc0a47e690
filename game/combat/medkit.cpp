#include "game/combat/medkit.h"

#include "game/player/player_controller.h"

#include "engine/physics/collider.h"

void medkit::OnTriggerEnter(engine::Collider& other) {
    auto* player = other.gameObject().GetComponent<PlayerController>();
    // A second contact before the kit is gone at the end of the frame must not heal again.
    if (!player || gameObject().destroyRequested()) return;
    player->health = player->maxHealth;
    player->TakeDamage(0);
    if (sound) Instantiate(*sound, transform().position(), transform().rotation());
    Destroy(&gameObject());
}

REFLECT(medkit, FIELDS(sound))
