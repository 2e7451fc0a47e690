#pragma once
// The world's animators, advanced in creation order in the frame's animation step.

#include "engine/core/component.h"

#include <set>
#include <string>
#include <vector>

namespace engine {

class Animator;

class AnimationSystem : public Subsystem {
public:
    explicit AnimationSystem(World& world);
    void Animate(World& world, float dt) override;

    void Add(Animator& animator);
    void Remove(Animator& animator);
    // True the first time a key is reported in this world, so that a fault repeated every
    // frame (an event nobody answers) is logged once.
    bool FirstReport(const std::string& key);

private:
    std::vector<Ref<Animator>> animators_;
    std::vector<Ref<Animator>> snapshot_;  // Animate's copy of `animators_`, its storage kept
    std::set<std::string> reported_;
};

}  // namespace engine
