/*
 * Runs a crewed gun that turns and fires only with a crew member in place and a target in range
 * and in front. In normal mode a repeating search picks the target and the ChangeShoot coroutine
 * switches fire on and off; in player mode Update finds the player and ChangeGun passes the right
 * to fire between gun numbers 0 and 1. Update joins these states each frame and schedules a new
 * crew when the post is empty.
 */
#include "game/ai/turret.h"

#include "game/ai/targeting.h"
#include "game/combat/gun.h"
#include "game/player/player_controller.h"

#include "engine/audio/audio_source.h"
#include "engine/core/log.h"

#include <cmath>

namespace {

constexpr float kSearchInterval = 3;
constexpr float kTurnInterval = 5;       // player mode: the right to fire passes this often
constexpr float kCrewReplacement = 20;   // seconds after the crew is found missing
constexpr float kFacingToFire = 0.5f;    // within 60 degrees of the forward axis
constexpr float kSecondBurstSound = 1.25f;

}  // namespace

void Turret::Start() {
    const std::string who = "Turret on " + gameObject().path();
    if (user) {
        // Remembers the first crew member's placement and name, so that Spawn can put a
        // replacement in the same seat.
        userPos = user->transform().localPosition();
        userRot = user->transform().localRotation();
        userScale = user->transform().localScale();
        userName_ = user->name();
    } else {
        engine::log::Warning(who + ": user is not set; it will not fire until a crew member comes");
    }
    if (!userPrefab) engine::log::Warning(who + ": userPrefab is not set; a killed crew is not replaced");
    if (!mainGun) engine::log::Warning(who + ": mainGun is not set; it will not fire");

    // Returns before ChangeShoot starts, so in player mode `shooting` keeps its configured value.
    if (playerIsTarget) {
        InvokeRepeating("ChangeGun", 0, kTurnInterval);
        return;
    }
    StartCoroutine(ChangeShoot());
    InvokeRepeating("SetTarget", 0, kSearchInterval);
}

void Turret::Update() {
    if (playerIsTarget && !attackTarget)
        if (auto* player = FindObjectOfType<PlayerController>()) attackTarget = &player->transform();
    if (!attackTarget) return;
    // The replacement waits for a target: a turret with nothing to shoot at leaves its post empty.
    if (!user && !spawning) {
        // Set before the delayed call, or each frame of the 20 s wait would schedule another crew.
        spawning = true;
        Invoke("Spawn", kCrewReplacement);
    }
    if (GetDistance(*attackTarget) > attackRange || !user) return;
    // Comes before the turning: a target 60 degrees or more off the forward axis is not even
    // turned toward.
    if (Direction(attackTarget->position()) <= kFacingToFire) return;
    if (playerIsTarget) {
        float t = static_cast<float>(world().time.time);
        // A triangle wave with a period of 6 s: at t = 0, m is 0 and the offset 3; at 1.5 s it is
        // 0; at 3 s, m is 6 and the offset -3. The aim thus sweeps along world z across the
        // player.
        float m = std::fmod(2 * t, 12.0f);
        if (m < 0) m += 12;
        playerOffset = std::abs(m - 6) - 3;
        LookPlayer();
    } else {
        LookNormal();
    }
    if ((!playerIsTarget || playerGun == gunNum) && shooting && mainGun) mainGun->Shoot();
}

void Turret::SetTarget() {
    // Two draws: the first only shows that something carries the tag, the second is kept.
    if (FindClosestTarget(targetTag)) attackTarget = &FindClosestTarget(targetTag)->transform();
}

// Waits 1 to 3 s, flips `shooting`, then starts itself again, so bursts and pauses alternate even
// without a target. The sound plays only when a burst begins under the conditions Update also sets
// for firing.
engine::Routine Turret::ChangeShoot() {
    co_await engine::WaitSeconds(static_cast<float>(world().random.Range(1, 4)));
    shooting = !shooting;
    if (shooting && attackTarget && GetDistance(*attackTarget) <= attackRange && user &&
        Direction(attackTarget->position()) > kFacingToFire) {
        PlaySound();
        Invoke("PlaySound", kSecondBurstSound);
    }
    StartCoroutine(ChangeShoot());
}

void Turret::ChangeGun() { playerGun = playerGun == 0 ? 1 : 0; }

void Turret::Spawn() {
    // Without a template the post stays empty, and `spawning` stays set so that no further
    // replacement is scheduled.
    if (!userPrefab) return;
    engine::GameObject* crew = Instantiate(*userPrefab, transform().position(), transform().rotation());
    crew->SetName(userName_);
    // The parent comes first, because the stored position, rotation and scale are relative to the
    // turret.
    crew->transform().SetParent(&transform());
    crew->transform().SetLocalRotation(userRot);
    crew->transform().SetLocalPosition(userPos);
    crew->transform().SetLocalScale(userScale);
    user = crew;
    spawning = false;
}

void Turret::LookNormal() { LookAt(attackTarget->position()); }

void Turret::LookPlayer() { LookAt(attackTarget->position() + engine::Vec3(0, 0, playerOffset)); }

// Yaw follows at lookSpeed while pitch snaps; the tilt comes second because TurnToward resets it
// to zero.
void Turret::LookAt(engine::Vec3 point) {
    targetRotation = Targeting::TurnToward(transform(), point, lookSpeed, world().time.deltaTime);
    Targeting::TiltToPitch(transform(), targetRotation);
}

void Turret::PlaySound() {
    auto* source = GetComponent<engine::AudioSource>();
    if (!source) return;
    // The pitch varies around 1: a pitchSwitch of 0.1 gives 0.9 to 1.1.
    source->pitch = world().random.Range(1 - pitchSwitch, 1 + pitchSwitch);
    source->PlayOneShot(clip);
}

float Turret::Direction(engine::Vec3 tran) const { return Targeting::Facing(transform(), tran); }

// Distance plays no part: the pick is random, so SetTarget may change target every 3 s.
engine::GameObject* Turret::FindClosestTarget(const std::string& find) const {
    return Targeting::PickRandomButLast(world(), find);
}

float Turret::GetDistance(const engine::Transform& tran) const { return Targeting::Distance(transform(), tran); }

REFLECT(Turret,
        FIELDS(user, userPrefab, targetTag, attackTarget, attackRange, lookSpeed, mainGun, shooting,
               playerIsTarget, gunNum, playerOffset, clip, pitchSwitch),
        METHODS(SetTarget, ChangeShoot, ChangeGun, Spawn, PlaySound))
