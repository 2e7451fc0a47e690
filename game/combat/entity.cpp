#include "game/combat/entity.h"

#include "game/progress/kill_record.h"

void Entity::Awake() { health = maxHealth; }

void Entity::TakeDamage(float dmg) {
    health -= dmg;
    // No check of `dead`: a dying entity takes every further hit, and the overriding Die
    // ignores the repeats.
    if (health <= 0) {
        health = 0;
        Die();
    }
}

void Entity::Die() {
    // A second lethal hit before the object is gone at the end of the frame must not count
    // the kill again nor leave a second death object.
    if (gameObject().destroyRequested()) return;
    if (playersKill) KillRecord::AddPlayersKill(world());
    if (deathPrefab)
        Instantiate(*deathPrefab, transform().position(), transform().rotation());
    Destroy(&gameObject());
}

REFLECT(Entity, FIELDS(maxHealth, health, deathPrefab, dead, playersKill), METHODS(TakeDamage, Die))
