#include "game/mission/quest_giver.h"

#include "game/player/player_controller.h"

void QuestGiver::Start() { pC = FindObjectOfType<PlayerController>(); }

void QuestGiver::LateUpdate() {
    if (!active || !head) return;
    // The player object is replaced after every scripted scene: look for the new one.
    if (!pC) pC = FindObjectOfType<PlayerController>();
    if (PlayerController* p = pC.get(); p && p->cam) head->LookAt(p->cam->position(), engine::vec::up);
}

REFLECT(QuestGiver, FIELDS(active, head))
