/*
 * A collider on or below the player's object runs both lists in one call; no flag records this, so
 * a later entry runs them again.
 */
#include "game/mission/obective_ting.h"

#include "game/player/player_controller.h"

#include "engine/physics/collider.h"

void ObectiveTing::OnTriggerEnter(engine::Collider& other) {
    if (other.GetComponentInParent<PlayerController>()) DoShit();
}

void ObectiveTing::DoShit() {
    for (auto& o : objectsToDestroy)
        if (o) Destroy(o.get());
    for (auto& o : objectsToMakeActive)
        if (o) o->SetActive(true);
}

REFLECT(ObectiveTing, FIELDS(objectsToDestroy, objectsToMakeActive))
