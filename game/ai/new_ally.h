#pragma once
// An allied rifleman outside the squad's script. It fires only within half of attackRange, so
// a chaser closes in first, and it walks about its target rather than onto it. Its body's
// reload clip stops it, plays the reload noise and refills the gun.

#include "game/ai/rifleman.h"

class NewAlly : public Rifleman {
    COMPONENT(NewAlly)
public:
    using EnemyType = Rifleman::EnemyType;

    engine::TemplateRef reloadNoise;

    // The soldier turns the gun itself; the body's reload clip refills it.
    bool AnimatesReload() const override { return true; }

    // Animation events of the reload clip.
    void Reload();
    void ReloadSound();
    void StopMoveSpeed();
    void StartMoveSpeed();

protected:
    float FiringRange() const override { return attackRange / 2; }
    // A fresh point up to 10 m around the target at every search, also when already close.
    void CloseIn(float distance) override;
};
