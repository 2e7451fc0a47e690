#pragma once
// A mounted gun worked by a crew member, on the gun's own object. Against tagged targets it
// picks one at random every 3 s and fires in bursts and pauses of 1 to 3 s; against the player
// it sweeps its fire along world z across the player and takes 5-second turns with the turret
// of the other number. It neither turns nor fires at a target more than 60 degrees off its
// forward axis, nor without its crew, whom a fresh one replaces 20 s after being killed.

#include "game/combat/gun_owner.h"

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"

#include <string>

class Gun;

class Turret : public engine::Component, public GunOwner {
    COMPONENT(Turret)
public:
    engine::Ref<engine::GameObject> user;
    engine::TemplateRef userPrefab;
    std::string targetTag;
    engine::Ref<engine::Transform> attackTarget;
    float attackRange = 2000;
    float lookSpeed = 80;  // degrees per second
    engine::Ref<Gun> mainGun;
    bool shooting = false;
    bool playerIsTarget = false;
    int gunNum = 0;
    float playerOffset = 0;
    engine::AudioClipRef clip;
    float pitchSwitch = 0.2f;

    void Start() override;
    void Update() override;

    // The turret turns itself and plays its own burst sound; an empty belt refills after 3 s.
    float RefillDelay() const override { return 3; }
    bool PlaysShotSound() const override { return false; }

    // Cosine of the angle between the turret's forward and the direction to `tran`.
    float Direction(engine::Vec3 tran) const;

private:
    void SetTarget();
    engine::Routine ChangeShoot();
    void ChangeGun();
    void Spawn();
    void LookNormal();
    void LookPlayer();
    void PlaySound();
    engine::GameObject* FindClosestTarget(const std::string& find) const;
    float GetDistance(const engine::Transform& tran) const;
    void LookAt(engine::Vec3 point);

    engine::Vec3 userPos{0};
    engine::Quat userRot{1, 0, 0, 0};
    engine::Vec3 userScale{1};
    std::string userName_ = "User";
    engine::Quat targetRotation{1, 0, 0, 0};
    int playerGun = 0;
    bool spawning = false;
};
