#include "game/mission/setter.h"

#include "game/ai/turret.h"
#include "game/mission/kill_objectives.h"

void Setter::Awake() {
    // Before the objective counts its list before the first frame: one entry per turret.
    objective = GetComponent<KillObjectives>();
    if (!objective) return;
    objective->objectsToBeDestroyed.clear();
    for (auto& t : turrets) objective->objectsToBeDestroyed.push_back(t ? &t->gameObject() : nullptr);
}

void Setter::SetShit() {
    objective = GetComponent<KillObjectives>();
    if (!objective) return;
    objective->objectsToBeDestroyed.clear();
    for (auto& t : turrets) objective->objectsToBeDestroyed.push_back(t ? t->user : engine::Ref<engine::GameObject>());
}

REFLECT(Setter, FIELDS(turrets, objective), METHODS(SetShit))
