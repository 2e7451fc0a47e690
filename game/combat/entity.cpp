#include "game/combat/entity.h"

#include "game/progress/medals.h"
#include "game/progress/saved_data.h"

#include "engine/prefs/prefs.h"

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
    if (playersKill) {
        // One transaction for the count, and the medal decided on the value it wrote: another
        // game on the same store may be counting too.
        int kills = 0;
        if (engine::Prefs::IncrementInt(SavedData::kKills, 1, &kills) && kills == 15)
            Medals::Award(world(), Medals::kThird);
    }
    if (deathPrefab)
        Instantiate(*deathPrefab, transform().position(), transform().rotation());
    Destroy(&gameObject());
}

REFLECT(Entity, FIELDS(maxHealth, health, deathPrefab, dead, playersKill), METHODS(TakeDamage, Die))
