#include "game/frontend/fade.h"

#include "game/frontend/tween.h"

#include "engine/audio/audio_system.h"

void Fade::Awake() {
    alphaVal = 1;
    world().Service<engine::AudioSystem>().SetMasterVolume(0);
}

engine::Routine Fade::FadeScreen(float goal, float speed) { co_await Tween(alphaVal, goal, speed); }

engine::Routine Fade::FadeAudio(float goal, float speed) {
    (void)goal;
    (void)speed;
    co_return;
}

REFLECT(Fade)
