#pragma once
// Prepares the rigid bodies of a jointed body before its first frame: driven by animation
// (kinematic), stripped of physics (joints and bodies removed), or, with neither, floating:
// gravity off, and every frame each part's height held between 0 and 2.3, so a body drifts in
// the surf. Both flags together make the bodies kinematic and then remove them.

#include "engine/physics/rigidbody.h"

#include <vector>

class Ragdoll : public engine::Component {
    COMPONENT(Ragdoll)
public:
    static constexpr float kFloatBottom = 0;
    static constexpr float kFloatTop = 2.3f;

    std::vector<engine::Ref<engine::Rigidbody>> rB;  // replaced by every body of the tree
    bool isAnimated = false;
    bool destroyItAll = false;

    void Start() override;
    void Update() override;
};
