/*
 * Changes the mission's track in one coroutine that fades the source out, swaps the clip while it
 * is silent and fades it in again.
 */
#include "game/frontend/music.h"

#include "game/frontend/tween.h"

#include "engine/core/log.h"

namespace {
constexpr float kVolume = 0.6f;
}  // namespace

void Music::Awake() {
    if (auto* source = GetComponent<engine::AudioSource>()) source->channel = engine::AudioSource::Channel::Music;
}

void Music::ChangeMusic(int i) { StartCoroutine(FadeMusic(i)); }

engine::Routine Music::FadeMusic(int i) {
    auto* source = GetComponent<engine::AudioSource>();
    if (!source) co_return;
    // The object may be destroyed during the one-second wait, so the source is tested again before
    // use.
    engine::Ref<engine::AudioSource> keep(source);
    co_await Tween(source->volume, 0, 1);
    if (i > 9 || !keep) co_return;
    // Checked after the fade, so a wrong number still leaves silence.
    if (i < 0 || i >= static_cast<int>(songs.size())) {
        engine::log::Warning("Music on " + gameObject().path() + ": no song " + std::to_string(i) + " (it has " +
                             std::to_string(songs.size()) + ")");
        co_return;
    }
    source->clip = songs[static_cast<size_t>(i)];
    source->Play();
    co_await Tween(source->volume, kVolume, 1);
}

REFLECT(Music, FIELDS(songs), METHODS(ChangeMusic))
