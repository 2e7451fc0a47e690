#pragma once
// The one weapon of the game: the player's rifles and pistol, every soldier's rifle and every
// turret's machine gun. It fires physical bullets from its fire points with a random spread,
// at a fixed maximum rate, from a magazine that is refilled whole. Before each shot it turns
// its aim point toward what its owner wants to hit; the owner (the nearest GunOwner on the
// gun's object or an ancestor) also decides how an empty magazine is refilled:
//
//   owner                 aim                     empty magazine                   refilled by
//   Allies                target, or straight on  Reload(): trigger "Reload"       animation event
//   NewAlly               unchanged               Reload(): trigger "Reload"       animation event
//   Enemies               target                  "ReloadAmmo" in 2 s, Reload()    the delayed call
//   Turret (gun's object) unchanged               "ReloadAmmo" in 3 s, Reload()    the delayed call
//   PlayerController      camera-centre ray       hands trigger "Reload" only      the hands rig

#include "game/combat/gun_owner.h"

#include "engine/core/component.h"
#include "engine/math/ray.h"

#include <vector>

namespace engine {
class Collider;
}

class Gun : public engine::Component {
    COMPONENT(Gun)
public:
    // Read by the player's fire control to choose the repeat rate; the gun itself ignores it.
    enum class GunType { Semi = 0, Auto = 1 };

    GunType gunType = GunType::Semi;
    engine::Ref<engine::Transform> aimPoint;
    std::vector<engine::Ref<engine::Transform>> firePoints;  // one bullet each per shot
    engine::TemplateRef bullet;
    float bulletDamage = 2;
    float shotsPerMinute = 60;
    int ammoPerMag = 30;
    int totalBullets = 180;  // carried with the settings; reserve ammunition is unlimited
    int currentAmmoInMag = 30;
    float secondsBetweenShots = 1;  // 60 / shotsPerMinute, whatever the scene says
    bool reloading = false;
    engine::Ref<engine::Transform> shellEjectionPoint;
    engine::TemplateRef shell;
    std::vector<engine::Ref<engine::GameObject>> shellsSpawned;
    int shellsAllowed = 20;  // carried with the settings; nothing caps the cases
    engine::TemplateRef muzzleFlash;
    float bulletSpread = 1;  // half-width in degrees of the spread in pitch and in yaw
    int mask = 0;            // layers the player's aiming ray can hit, one bit each

    void Awake() override;
    void Start() override;
    // A rate of 0 or less cannot be right: 0 fires once and then never, less fires every call.
    FieldFault CheckFields() const override {
        if (!(shotsPerMinute > 0)) return {"shotsPerMinute", "a rate above 0 shots a minute"};
        return {};
    }

    // Fires once if the gun is ready, or starts a reload when the magazine is empty. Callers
    // call it as often as they like; the gun keeps its own rate.
    void Shoot();
    bool CanShoot() const;
    bool CanReload() const { return currentAmmoInMag < ammoPerMag; }
    bool ShouldReload() const { return currentAmmoInMag == 0; }
    // Marks the gun as reloading and, for soldiers with an animator, plays their reload. It
    // never refills the magazine: ReloadAmmo does, by a delayed call or an animation event.
    engine::Routine Reload();
    // Refills the magazine whole and ends the reload: the one refill, whoever triggers it.
    void ReloadAmmo();
    // Turns the aim point along the ray through the centre of the main camera toward what it
    // hits, and marks a struck Entity as the player's kill. The player's aim: the round goes
    // where the crosshair is. It leaves the muzzle toward the point the ray hit; where
    // something the eye sees past stands between the muzzle and that point (a sandbag below
    // the line of sight), it leaves from the camera's ray instead, beside the muzzle.
    void AimAlongCameraRay();

    // Bookkeeping of spent cases, for scene data to bind; nothing in the game calls them.
    void AddToList(engine::GameObject* obj);
    void RemoveFromList(engine::GameObject* obj);
    void DestroyFirstInList();

private:
    friend class GunOwner;
    GunOwner& FindOwner() const;
    void FireBullets();
    void ShowMuzzleFlash();
    void PlayShotSound();
    void EjectShell();

    // The point the camera's ray hit, for the next shot's rounds (the player's aim only).
    struct CameraAim {
        bool set = false;
        engine::Ray ray;
        engine::Vec3 point{0};
        const engine::Collider* struck = nullptr;
    };
    // Where a round of this shot leaves from `fp` and the way it points, before the spread.
    void RoundStart(const engine::Transform& fp, engine::Vec3& origin, engine::Vec3& euler) const;
    CameraAim cameraAim_;

    float bulletSpeed = 7000;  // a plain force, spread over one physics step
    // Game time in double, as the clock keeps it: a float of the clock loses the round due on
    // a frame once play has run a few seconds.
    double nextPossibleShootTime = 0;
};

REFLECT_ENUM(Gun::GunType, Semi, Auto)
