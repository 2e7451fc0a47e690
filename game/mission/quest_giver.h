#pragma once
// The character who speaks in a conversation: while it runs, his head keeps facing the
// player's camera. His object's animator carries the bool "Talking".

#include "engine/core/component.h"

class PlayerController;

class QuestGiver : public engine::Component {
    COMPONENT(QuestGiver)
public:
    bool active = false;  // set for the length of a conversation by its objective point
    engine::Ref<engine::Transform> head;

    void Start() override;
    // After the animation step, so that the talking clip's pose does not turn the head back.
    void LateUpdate() override;

private:
    engine::Ref<PlayerController> pC;
};
