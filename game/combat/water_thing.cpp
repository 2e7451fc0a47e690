/*
 * Passes trigger entry and exit on to the Wader on the collider's own object; a collider without
 * one is ignored.
 */
#include "game/combat/water_thing.h"

#include "game/combat/wader.h"

#include "engine/physics/collider.h"

void WaterThing::OnTriggerEnter(engine::Collider& other) {
    if (auto* w = other.gameObject().GetComponent<Wader>()) w->EnterWater();
}

void WaterThing::OnTriggerExit(engine::Collider& other) {
    if (auto* w = other.gameObject().GetComponent<Wader>()) w->LeaveWater();
}

REFLECT(WaterThing)
