#include "game/combat/medkit.h"

#include "game/combat/player_body.h"

#include "engine/physics/collider.h"

void medkit::OnTriggerEnter(engine::Collider& other) {
    auto* player = other.gameObject().GetComponent<PlayerBody>();
    // A second contact before the kit is gone at the end of the frame must not heal again.
    if (!player || gameObject().destroyRequested()) return;
    player->HealFully();
    if (sound) Instantiate(*sound, transform().position(), transform().rotation());
    Destroy(&gameObject());
}

REFLECT(medkit, FIELDS(sound))
