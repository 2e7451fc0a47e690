#pragma once
// The scene's props of the scripted hands scenes (the ammunition boxes, the carried body, the
// sniper's rifle, the Thompson), handed to the player's hands rig before the first frame. The
// rig lives inside the player template, whose instance in a scene cannot name the scene's
// objects; from then on each hand-over carries the props to the next player object.

#include "engine/core/component.h"

class ScriptedProps : public engine::Component {
    COMPONENT(ScriptedProps)
public:
    engine::Ref<engine::Transform> ammoBox;
    engine::Ref<engine::GameObject> otherAmmoBox;
    engine::Ref<engine::Transform> body;
    engine::Ref<engine::GameObject> sniper;
    engine::Ref<engine::GameObject> thompson;

    void Start() override;
};
