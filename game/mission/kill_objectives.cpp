#include "game/mission/kill_objectives.h"

#include "game/mission/compass.h"
#include "game/mission/objective_objects.h"
#include "game/player/player_controller.h"

void KillObjectives::Start() { objectsGone.assign(objectsToBeDestroyed.size(), false); }

bool KillObjectives::AllGone() const {
    for (bool g : objectsGone)
        if (!g) return false;
    return true;
}

void KillObjectives::Update() {
    // A Setter may hand over a longer list than the one counted at the start: entries past the
    // counted ones are not watched.
    for (size_t i = 0; i < objectsToBeDestroyed.size() && i < objectsGone.size(); ++i)
        if (!objectsToBeDestroyed[i]) objectsGone[i] = true;
    if (!AllGone()) return;
    if (auto* point = GetComponent<ObjectiveObjects>()) {
        if (PlayerController* p = point->pC.get(); p && (p->aiming || p->aimingDownSight)) p->SwapAim();
        if (auto* compass = FindObjectOfType<Compass>()) compass->target = point->nextObjective;
    } else if (ObjectiveObjects* waiting = WaitingPoint()) {
        // The compass pointed here; once this object is gone it would point nowhere, and during
        // a mission it looks for no point of its own: it goes on to the point that shows next.
        if (auto* compass = FindObjectOfType<Compass>()) compass->target = &waiting->transform();
    }
    Destroy(&gameObject());
}

ObjectiveObjects* KillObjectives::WaitingPoint() const {
    for (ObjectiveObjects* point : FindObjectsOfType<ObjectiveObjects>())
        if (point->previousObject.get() == &gameObject()) return point;
    return nullptr;
}

REFLECT(KillObjectives, FIELDS(objectsToBeDestroyed))
