#pragma once
// The shared screen and sound fades: the static screen opacity every overlay draws its black
// screen with (0 clear, 1 black), and the master volume. Any component may run the fades; they
// run on that component, so several can overlap: each writes every frame until it ends, and
// the one that ends last leaves its goal.

#include "engine/core/component.h"

class Fade : public engine::Component {
    COMPONENT(Fade)
public:
    // Kept for the whole program, across scene loads.
    static inline float alphaVal = 0;

    // A scene with a Fade begins black and silent, until its overlay fades it in.
    void Awake() override;

    // Sequences (not started) that move alphaVal / the master volume from their value at the
    // first step to `goal` in `speed` seconds of game time; a speed of 0 sets the goal at once.
    static engine::Routine FadeScreen(float goal, float speed);
    static engine::Routine FadeAudio(float goal, float speed);
};
