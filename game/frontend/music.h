#pragma once
// The mission's music: one track at a time on this object's audio source, changed with a
// cross-fade through silence (one second out, the new track from its start, one second in to
// 0.6), on game time.

#include "engine/audio/audio_source.h"
#include "engine/core/component.h"

#include <vector>

class Music : public engine::Component {
    COMPONENT(Music)
public:
    std::vector<engine::AudioClipRef> songs;  // by track number

    // Fades to track i (0 to 9); an index above 9 fades out and leaves the track playing
    // silent. The same track again restarts it. Two changes close together both write the
    // volume every frame.
    void Awake() override;  // the source plays at the player's music volume
    void ChangeMusic(int i);
    engine::Routine FadeMusic(int i);
};
