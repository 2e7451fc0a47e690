#pragma once
// An enemy rifleman. So far this carries only what the gun reads of it (its target) and its
// kind; walking, targeting and dying are still to come.

#include "game/combat/entity.h"

class Enemies : public Entity {
    COMPONENT(Enemies)
public:
    enum class EnemyType { Stationary = 0, Chase = 1 };

    EnemyType eType = EnemyType::Stationary;
    engine::Ref<engine::Transform> attackTarget;
};

REFLECT_ENUM(Enemies::EnemyType, Stationary, Chase)
