#pragma once
// An enemy rifleman. So far this carries only what the gun reads of it (its target) and its
// kind; walking, targeting and dying are still to come.

#include "game/combat/entity.h"
#include "game/combat/gun_owner.h"

class Enemies : public Entity, public GunOwner {
    COMPONENT(Enemies)
public:
    enum class EnemyType { Stationary = 0, Chase = 1 };

    EnemyType eType = EnemyType::Stationary;
    engine::Ref<engine::Transform> attackTarget;

    // The gun aims at the target; an empty magazine refills itself after 2 s.
    void AimGun(Gun& gun) override;
    float RefillDelay() const override { return 2; }
};

REFLECT_ENUM(Enemies::EnemyType, Stationary, Chase)
