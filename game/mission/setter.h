#pragma once
// Fills the destruction objective on its object from a group of turrets: at first with the
// turrets themselves, and, once the objective point that leads to it starts, with the crews
// manning them at that moment. Replacement crews are not on the list.

#include "engine/core/component.h"

#include <vector>

class KillObjectives;
class Turret;

class Setter : public engine::Component {
    COMPONENT(Setter)
public:
    std::vector<engine::Ref<Turret>> turrets;
    engine::Ref<KillObjectives> objective;

    void Awake() override;
    void SetShit();
};
