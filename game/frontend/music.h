#pragma once
// The mission's music: one track at a time, cross-faded through silence. Owned by the front end.

#include "engine/core/component.h"

class Music : public engine::Component {
    COMPONENT(Music)
public:
    // Fades to track i (0 to 9); an index above 9 fades out and starts nothing.
    void ChangeMusic(int i);
};
