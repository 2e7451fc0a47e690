#pragma once
// A medical kit on the ground: the player walking into its trigger is healed to full (with the
// red flash of a hit of 0, which also redraws the bar), a pickup sound is left behind and the
// kit is used up. Nothing else takes it, and mental health is not touched.

#include "engine/core/component.h"

class medkit : public engine::Component {
    COMPONENT(medkit)
public:
    engine::TemplateRef sound;  // left at the kit's place when it is taken

    void OnTriggerEnter(engine::Collider& other) override;
};
