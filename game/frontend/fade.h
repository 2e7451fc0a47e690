#pragma once
// The shared screen and sound fades: the static screen opacity every overlay draws its black
// screen with (0 clear, 1 black), and the master volume. Owned by the front end.

#include "engine/core/component.h"

class Fade : public engine::Component {
    COMPONENT(Fade)
public:
    static inline float alphaVal = 0;

    void Awake() override;

    // Sequences (not started) that move alphaVal / the master volume from their value at the
    // first step to `goal` in `speed` seconds of game time.
    static engine::Routine FadeScreen(float goal, float speed);
    static engine::Routine FadeAudio(float goal, float speed);
};
