#pragma once
// A plain trigger: when the player walks into it, one list of objects is destroyed and another
// activated.

#include "engine/core/component.h"

#include <vector>

class ObectiveTing : public engine::Component {
    COMPONENT(ObectiveTing)
public:
    std::vector<engine::Ref<engine::GameObject>> objectsToDestroy;
    std::vector<engine::Ref<engine::GameObject>> objectsToMakeActive;

    void OnTriggerEnter(engine::Collider& other) override;

private:
    void DoShit();
};
