#pragma once
// Gives each copy of a sound-carrying object its own pitch, drawn once at creation within
// `pitchOffset` of the source's pitch either way, so that copies of one sound differ.

#include "engine/core/component.h"

class RandomPitch : public engine::Component {
    COMPONENT(RandomPitch)
public:
    float pitchOffset = 0.4f;

    void Awake() override;
};
