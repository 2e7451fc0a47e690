#pragma once
// What a gun asks of whoever carries it. The gun looks up the nearest owner on its own object
// or an ancestor before each shot; each kind of soldier, the turret and the player implement
// the steps that differ for them (see the table in gun.h). A gun with no owner keeps its aim,
// marks itself reloading on an empty magazine and waits for ReloadAmmo.

class Gun;

class GunOwner {
public:
    virtual ~GunOwner() = default;

    // Just before each shot: turn gun.aimPoint toward what this owner wants to hit.
    virtual void AimGun(Gun& gun) { (void)gun; }
    // The magazine is empty: after the last round, and on every refused shot while it stays
    // empty and the gun is not reloading. The default marks the gun reloading (Gun::Reload).
    virtual void StartReload(Gun& gun);
    // Seconds after the last round until the gun refills itself by the delayed call
    // "ReloadAmmo"; negative when something else refills it (an animation event, the hands).
    virtual float RefillDelay() const { return -1; }
    // Whether Gun::Reload plays the "Reload" trigger on the owner's body animator.
    virtual bool AnimatesReload() const { return false; }
    // Whether the gun plays its own shot sound (a turret plays its burst sound instead).
    virtual bool PlaysShotSound() const { return true; }
};
