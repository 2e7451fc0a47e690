#pragma once
// What the battlefield's pickups and grim sights ask of the player, without knowing the
// player's class: a medkit heals him whole, a grim sight shakes his mind.

class PlayerBody {
public:
    virtual ~PlayerBody() = default;

    // A negative amount restores.
    virtual void TakeMentalDamage(float dmg) = 0;
    // Full health, and the bar redrawn.
    virtual void HealFully() = 0;
};
