#pragma once
// A background trooper of the landing: put down in the surf by the boat spawner, it steps off a
// little way from the others landed at the same point, wades and runs up the beach to a place of
// its own along the shingle, and takes cover there. Its body animator hears the walk of its agent.

#include "engine/core/component.h"

namespace engine {
class Animator;
class NavMeshAgent;
}  // namespace engine

class WadeAshore : public engine::Component {
    COMPONENT(WadeAshore)
public:
    engine::Ref<engine::NavMeshAgent> agent;
    engine::Ref<engine::Animator> body;  // "Moving", "Crouch", "Swimming", "Side", "Forward"
    float coverX = 14;        // world x of the line the troops make for
    float coverDepth = 8;     // their places stand up to this far behind it, toward the land
    float drift = 12;         // and up to this far along the beach from where they landed
    float scatter = 3;        // the step off the spawn point, each way
    float swimHeight = 1.9f;  // below this height the trooper wades
    float runSpeed = 3;

    void Start() override;
    void Update() override;
};
