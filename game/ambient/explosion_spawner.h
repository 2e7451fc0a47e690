#pragma once
// Shell bursts: sets off `explosion` at a random point of a rectangle around itself, then again
// after a random wait, for as long as it is active. The rectangle is centred on the object, as
// wide along world x as its local scale x and as deep along world z as its scale z; the
// object's rotation does not turn it, and every burst is at the object's own height.

#include "engine/core/component.h"

class ExplosionSpawner : public engine::Component {
    COMPONENT(ExplosionSpawner)
public:
    engine::TemplateRef explosion;
    float minWaitTime = 5;  // seconds of game time
    float maxWaitTime = 10;

    // The first burst comes at once.
    void Start() override { StartCoroutine(Spawn()); }

    engine::Routine Spawn();
};
