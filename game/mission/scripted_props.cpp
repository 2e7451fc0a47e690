/*
 * Fills the empty prop references of each HandAnimEvents found at start, testing them one by one,
 * so a rig with some props already set receives just the missing ones.
 */
#include "game/mission/scripted_props.h"

#include "game/player/hand_anim_events.h"

void ScriptedProps::Start() {
    for (HandAnimEvents* hands : FindObjectsOfType<HandAnimEvents>()) {
        // What the rig already names (set by a hand-over) stays.
        if (!hands->ammoBox) hands->ammoBox = ammoBox;
        if (!hands->otherAmmoBox) hands->otherAmmoBox = otherAmmoBox;
        if (!hands->body) hands->body = body;
        if (!hands->sniper) hands->sniper = sniper;
        if (!hands->thompson) hands->thompson = thompson;
    }
}

REFLECT(ScriptedProps, FIELDS(ammoBox, otherAmmoBox, body, sniper, thompson))
