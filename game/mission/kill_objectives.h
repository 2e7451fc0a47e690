#pragma once
// A destruction objective: complete once every object on its list has been destroyed (the
// crews of a group of turrets, say). It then points the compass onward (to its own point's
// next objective, or else to the objective point that waits for it) and destroys its own
// object, which completes the phase objective waiting for it.

#include "engine/core/component.h"

#include <vector>

class ObjectiveObjects;

class KillObjectives : public engine::Component {
    COMPONENT(KillObjectives)
public:
    // Set in the scene data or by a Setter on the same object.
    std::vector<engine::Ref<engine::GameObject>> objectsToBeDestroyed;

    void Start() override;
    void Update() override;

    // Read by tests: which entries have been seen gone.
    const std::vector<bool>& gone() const { return objectsGone; }

private:
    bool AllGone() const;
    // The objective point whose previousObject is this object, if any.
    ObjectiveObjects* WaitingPoint() const;

    // One per entry as the list stood before the first frame; once true, true for good.
    std::vector<bool> objectsGone;
};
