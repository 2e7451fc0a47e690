#pragma once
// The objectives of one phase, as the scene data lists them. An objective is complete once its
// object no longer exists (destroyed, or never set): objective points and destruction
// objectives finish by destroying their own object.

#include "engine/core/component.h"

#include <string>
#include <vector>

struct Objectives {
    RECORD(Objectives)
    bool complete = false;
    std::vector<std::string> textLines;  // what the objective is, for whoever edits the scene
    engine::Ref<engine::GameObject> destroyObject;
};

struct ObjectivesInPhase {
    RECORD(ObjectivesInPhase)
    std::vector<Objectives> objectivesInPhase;
    int objectivesComplete = 0;  // how many of them have been found complete
};
