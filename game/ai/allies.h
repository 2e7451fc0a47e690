#pragma once
// A soldier of the player's squad. It rides the landing craft idle until the craft releases
// it, then walks into the current phase's area (each soldier to its own random spot), crouches
// when it stands, goes prone now and then, and fires at the nearest object tagged `targetTag`
// in range and in front of it. An explosion kills it with a blast animation or throws it as a
// ragdoll; gunfire plays one of the death animations. At phase 3 the squad's script ends: the
// first soldier to see it runs for the bluffs and sets the shared `stopped`, which freezes
// every soldier's per-frame behaviour. Each living soldier carries the point where the dead
// player takes over (`playerSpawn`, tagged "RifleSpawn").

#include "game/combat/blast_target.h"
#include "game/combat/entity.h"
#include "game/combat/gun_owner.h"
#include "game/combat/wader.h"

#include "engine/anim/animator.h"
#include "engine/nav/nav_mesh_agent.h"

#include <string>
#include <vector>

class Phases;

class Allies : public Entity, public GunOwner, public Wader, public BlastTarget {
    COMPONENT(Allies)
public:
    // Set at phase 3: from then on the squad neither turns nor fires. Cleared by the closing
    // sequence; it outlives scene loads.
    static inline bool stopped = false;

    engine::Ref<engine::Transform> playerSpawn;  // tagged "RifleSpawn"; untagged at death
    engine::Ref<engine::Transform> player;       // the PlayerFollow's, looked up when missing
    std::string targetTag;
    engine::Ref<engine::NavMeshAgent> agent;
    engine::Ref<engine::Transform> attackTarget;
    engine::Ref<engine::Transform> healTarget;  // not read
    float runSpeed = 3.5f;
    float attackRange = 30;
    float stopDistance = 4;  // the agent's stopping distance until the soldier begins to move
    engine::Ref<engine::Transform> masterSpine, childSpine, actualSpine;  // not read
    float aimheight = 0;                                                   // not read
    engine::Ref<engine::Animator> currentAnim;
    engine::Ref<Gun> mainGun;
    engine::Ref<Phases> phaseObject;
    bool inWater = false;  // not read
    // True while the damage being taken comes from an explosion volume.
    bool boomed = false;
    engine::TemplateRef reloadNoise;
    // [0]: the controller during which the movement parameters are left alone (aboard);
    // [1]: ashore. Water acts only while the controller is the one named "Soldier".
    std::vector<engine::AnimatorControllerRef> controllers;

    Allies() { maxHealth = 10; }

    void Awake() override;
    void Start() override;
    void Update() override;

    // Starts the soldier's movement for the current phase (the landing craft releases it).
    void BeginMove();
    // Called by an explosion volume when the soldier leaves it.
    void StopBoom();
    // An explosion volume marks the soldier on entering and on leaving, and on leaving lets
    // the mark fade (StopBoom).
    void EnterBlast() override { boomed = true; }
    void LeaveBlast() override {
        boomed = true;
        StopBoom();
    }
    void ResetBoom();
    void Die() override;

    // ---- animation events ----
    void Shoot();
    void Reload();
    void ReloadSound();
    void StopMoveSpeed();
    void StartMoveSpeed();
    void StopJump();
    // Strips the weapon and the navigation agent once the death animation has ended.
    void Disable();

    // The gun aims at the target, or straight on when there is none; the body's reload clip
    // refills it.
    void AimGun(Gun& gun) override;
    bool AnimatesReload() const override { return true; }

    void EnterWater() override;
    void LeaveWater() override;

    bool ridesWithPlayer() const { return playerBoat; }

private:
    // Below this distance to the phase area a soldier's spot is drawn from the narrow spread.
    static constexpr float kNearArea = 30;
    // The spot a soldier at `from` is sent to in `area`: scattered around the side facing it,
    // shifted by one half-extent toward the land.
    static engine::Vec3 PhaseSpot(engine::World& world, const engine::Bounds& area, engine::Vec3 from);

    void MoveToPhase();
    void SetTarget();
    void RandomProne();
    void UpdateAnim();
    void RunOff();

    engine::Quat targetRotation{1, 0, 0, 0};
    bool playerBoat = false;
};
