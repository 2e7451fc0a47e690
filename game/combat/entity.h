#pragma once
// The base of everything in the battle that has health and can be killed. A plain Entity (a
// practice target, a turret crewman) counts the player's kills and leaves its death object;
// the player and the soldiers replace Die with their own deaths.

#include "engine/core/component.h"

class Entity : public engine::Component {
    COMPONENT(Entity)
public:
    float maxHealth = 10;
    float health = 10;
    engine::TemplateRef deathPrefab;
    bool dead = false;        // set by subclasses as they die; the base neither reads nor sets it
    bool playersKill = false;  // set by the player's gun when it fires at this entity

    void Awake() override;

    // Every source of damage goes through here; a negative amount heals without limit.
    virtual void TakeDamage(float dmg);
    virtual void Die();
};
