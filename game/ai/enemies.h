#pragma once
// An enemy rifleman: stands and fires (Stationary) or walks toward its target (Chase), and
// fires at anything carrying its targetTag within attackRange.

#include "game/ai/rifleman.h"

class Enemies : public Rifleman {
    COMPONENT(Enemies)
public:
    using EnemyType = Rifleman::EnemyType;

    // The gun aims at the target; an empty magazine refills itself after 2 s.
    void AimGun(Gun& gun) override;
    float RefillDelay() const override { return 2; }

protected:
    // Walks to the target itself, and only while it is farther than half the range.
    void CloseIn(float distance) override;
};
