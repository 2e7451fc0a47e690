/*
 * Starts a scene black and silent, and wraps Tween for the two shared fades.
 */
#include "game/frontend/fade.h"

#include "game/frontend/tween.h"

#include "engine/audio/audio_listener.h"

void Fade::Awake() {
    alphaVal = 1;
    engine::AudioListener::SetVolume(0);
}

engine::Routine Fade::FadeScreen(float goal, float speed) { co_await Tween(alphaVal, goal, speed); }

engine::Routine Fade::FadeAudio(float goal, float speed) {
    // Volume is reached through calls, so Tween gets a getter and setter, not a reference.
    co_await Tween([] { return engine::AudioListener::volume(); }, [](float v) { engine::AudioListener::SetVolume(v); },
                   goal, speed);
}

REFLECT(Fade)
