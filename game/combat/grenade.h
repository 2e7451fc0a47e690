#pragma once
// A timed charge that becomes its explosion when the fuse has burnt down. The explosion's
// damage comes from the volume its object carries.

#include "engine/core/component.h"

class Grenade : public engine::Component {
    COMPONENT(Grenade)
public:
    engine::TemplateRef explosion;
    float destroyTime = 3;  // fuse, in seconds

    void Start() override { Invoke("Explode", destroyTime); }

private:
    void Explode();
};
