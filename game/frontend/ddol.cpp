/*
 * In the scene "Main Menu", a copy past two seconds destroys itself if another exists; a disabled
 * source is switched on so the music is heard.
 */
#include "game/frontend/ddol.h"

#include "engine/audio/audio_source.h"

void DDOL::Start() {
    DontDestroyOnLoad(gameObject());
    if (auto* source = GetComponent<engine::AudioSource>()) source->channel = engine::AudioSource::Channel::Music;
}

void DDOL::Update() {
    if (world().scenes.activeSceneName() != "Main Menu") return;
    auto* source = GetComponent<engine::AudioSource>();
    if (!source) return;
    if (source->time() > 2 && FindObjectsOfType<DDOL>().size() >= 2) Destroy(&gameObject());
    if (!source->enabled()) source->SetEnabled(true);
}

REFLECT(DDOL)
