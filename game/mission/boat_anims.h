#pragma once
// The landing craft's run in: it carries the craft from `start` to `end` over `travelTime`,
// then lowers its ramps. On arrival it releases the squad soldiers riding in it; in a fresh
// mission (phase 0) a shell hits it two seconds later: the explosion shows, the music stops,
// the player is thrown out, and two seconds after that a set of objects is swapped. A resumed
// phase has shortened travelTime to 2 s before this starts, and has no hit.

#include "engine/core/component.h"

#include <vector>

class PlayerController;

class BoatAnims : public engine::Component {
    COMPONENT(BoatAnims)
public:
    float travelTime = 30;  // seconds of the approach; a resumed phase shortens it to 2
    float rotateTime = 5;   // seconds of the ramps going down
    engine::Ref<engine::GameObject> explosion;  // inactive until the hit
    engine::Ref<PlayerController> pC;
    engine::Vec3 start{0};
    engine::Vec3 end{0};
    std::vector<engine::Ref<engine::Transform>> ramps;
    std::vector<engine::Ref<engine::GameObject>> thingsToActivate;    // 2 s after the hit
    std::vector<engine::Ref<engine::GameObject>> thingsToDeactivate;  // 2 s after the hit

    // A lowered ramp's world Euler angles, whatever the craft's heading.
    static constexpr engine::Vec3 kRampDown{75, -90, 0};

    void Start() override;

    // Releases the soldiers riding in the craft.
    void ActivateTroops();
    void Explosion();
    void ActivateShit();

private:
    engine::Routine Move();
    engine::Routine RotateRamps();
};
