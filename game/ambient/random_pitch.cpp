/*
 * Shifts the AudioSource's pitch once on waking: pitch 1 with offset 0.4 lands between 0.6 and
 * 1.4.
 */
#include "game/ambient/random_pitch.h"

#include "engine/audio/audio_source.h"

void RandomPitch::Awake() {
    auto* source = GetComponent<engine::AudioSource>();
    if (!source) return;
    const float p = source->pitch;
    source->pitch = world().random.Range(p - pitchOffset, p + pitchOffset);
}

REFLECT(RandomPitch, FIELDS(pitchOffset))
