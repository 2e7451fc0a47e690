#pragma once
// The mission's phases: the current one (a static that outlives the scene), where the player
// starts and the squad gathers in each, what each holds and which objectives end it. At
// creation a saved phase is restored; every frame the current phase's objectives are checked,
// and when all are complete the mission moves on, saves and shows the saving notice.

#include "game/mission/objectives.h"

#include "engine/anim/animator_controller.h"
#include "engine/core/component.h"
#include "engine/physics/box_collider.h"

#include <vector>

class Phases : public engine::Component {
    COMPONENT(Phases)
public:
    // The phase being played; written only by LoadPhase, the advance and the closing sequence.
    static inline int phase = 0;

    // One per phase: the start point of a resumed game and the squad's gathering area.
    std::vector<engine::Ref<engine::BoxCollider>> phasePoints;
    // One per phase, consumed from the front: the first entry is always the current phase's.
    std::vector<ObjectivesInPhase> objectivesPerPhase;
    // One per phase: what the phase holds, activated when the phase begins.
    std::vector<engine::Ref<engine::GameObject>> phaseObjects;
    engine::Ref<engine::GameObject> player;
    // The hands' controller put back when a saved game resumes.
    engine::AnimatorControllerRef defaultController;

    // Restores the stored "Phase", so that every other component starts in it.
    void Awake() override;
    void Update() override;
    std::string CheckData() const override;

    // Puts the mission into phase `pha` as if the player had just reached it.
    void LoadPhase(int pha);

private:
    // A resumed game has no intro card: after the same second of black, the screen clears.
    engine::Routine ResumeFadeIn();
    int lastPhase() const { return static_cast<int>(phasePoints.size()) - 1; }
};
