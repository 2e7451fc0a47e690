/*
 * Takes a squad soldier from riding idle, through an advance from area to area, to its death. Two
 * clocks drive it: Update animates, turns and fires each frame, while repeating invokes started in
 * BeginMove refresh the destination and the target more slowly. Both paths read the shared
 * Phases::phase, and once RunOff sets the static `stopped`, Update and MoveToPhase return at once
 * for the whole squad. Having a parent counts as being aboard, which is why the ashore behaviour
 * is tied to having none.
 */
#include "game/ai/allies.h"

#include "game/ai/targeting.h"
#include "game/combat/gun.h"
#include "game/mission/boat_anims.h"
#include "game/mission/phases.h"
#include "game/player/player_controller.h"
#include "game/player/player_follow.h"

#include "engine/audio/audio_source.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/renderer.h"

namespace {
// Where a squad soldier with no target aims: far ahead, so the gun keeps its direction.
constexpr float kStraightOnDistance = 200;
// How far ahead a soldier first heads before its phase area is known (see BeginMove).
constexpr float kFirstLeg = 20;
// Below this height a moving soldier swims (the water surface is near 2).
constexpr float kSwimHeight = 1.9f;
// Soldiers on the sea side of the shore line hold their fire.
constexpr float kShoreLine = 46;
// Degrees per second: a frame of 0.02 s turns the body by at most 7.2 degrees.
constexpr float kTurnSpeed = 360;
// A cosine: the target must lie within about 37 degrees of straight ahead.
constexpr float kInFront = 0.8f;
// The phase controller's last scripted phase for the squad, and the phase that ends it.
constexpr int kLastMovePhase = 2;
constexpr int kRunOffPhase = 3;
}  // namespace

void Allies::Awake() {
    Entity::Awake();
    if (world().scenes.activeSceneName() == "Main Menu") return;
    if (auto* follow = FindObjectOfType<PlayerFollow>()) player = &follow->transform();
    // Settled once, here: the craft carries the player if a PlayerController sits below it. Die
    // reads the flag when a blast kills.
    if (engine::Transform* parent = transform().parent())
        if (auto* craft = parent->gameObject().GetComponentInParent<BoatAnims>())
            playerBoat = craft->GetComponentInChildren<PlayerController>() != nullptr;
    phaseObject = FindObjectOfType<Phases>();
    // A soldier that starts ashore needs the second controller, because UpdateAnim does nothing
    // while the first is set.
    if (!transform().parent()) {
        if (currentAnim && controllers.size() > 1) currentAnim->SetController(controllers[1]);
        return;
    }
    // Aboard: idle, each with its own way of waiting and its own pace.
    if (agent) agent->SetEnabled(false);
    if (currentAnim) {
        currentAnim->SetInteger("IdleNum", world().random.Range(0, 4));
        currentAnim->speed = world().random.Range(0.8f, 1.2f);
    }
}

void Allies::Start() {
    health = maxHealth;
    // The first toggle comes after 50 s, then one every 4 to 9 s, as the integer range leaves out
    // 10.
    InvokeRepeating("RandomProne", 50, static_cast<float>(world().random.Range(4, 10)));
    if (agent) {
        agent->stoppingDistance = stopDistance;
        agent->speed = runSpeed;
    }
    if (!transform().parent()) BeginMove();
}

// Nothing here tests `stopped`, so a soldier released at phase 3 still runs off after another has
// already set it.
void Allies::BeginMove() {
    const int phase = Phases::phase;
    if (phase <= kLastMovePhase) {
        // A first leg straight ahead, off the ramp and out of the surf; MoveToPhase, which runs
        // at once, replaces it unless the soldier already stands in its area.
        if (agent && agent->enabled())
            agent->SetDestination(transform().position() + transform().forward() * kFirstLeg);
        // Each soldier draws its own interval of 6 to 11 s, which keeps the squad from moving in
        // step.
        InvokeRepeating("MoveToPhase", 0, static_cast<float>(world().random.Range(6, 12)));
        InvokeRepeating("SetTarget", 0, 4);
    } else if (phase == kRunOffPhase && !transform().parent()) {
        RunOff();
    }
    if (agent) agent->stoppingDistance = 0;
}

void Allies::RunOff() {
    // The run-off area behind the bluffs' crest.
    const float x = world().random.Range(-120.0f, -100.0f);
    const float z = world().random.Range(-21.4f, 180.0f);
    if (agent && agent->enabled()) agent->SetDestination({x, 3, z});
    // Once `stopped` is set Update no longer reaches UpdateAnim, so the firing pose has to be
    // cleared here.
    if (currentAnim) currentAnim->SetBool("Fire", false);
    stopped = true;
}

// Works from the point of the box nearest the soldier. Take a box spanning x 30 to 50 (e = 10):
// from x 90, c.x is 50 and d at least 40, so the spot's x falls between 25 and 55. From x 70 with
// d below 30 it falls between 30 and 50, the box's own width.
engine::Vec3 Allies::PhaseSpot(engine::World& world, const engine::Bounds& area, engine::Vec3 from) {
    const engine::Vec3 c = area.ClosestPoint(from);
    const float d = glm::length(from - c);
    // The x half-extent serves for both horizontal axes.
    const float e = area.extents.x;
    engine::Rng& rng = world.random;
    if (d >= kNearArea) {
        // Two draws are added per axis, so spots gather toward the middle of the spread; z strays
        // up to 1.5 e from c.z, against e in the near case.
        const float u1 = rng.Range(-e / 2, e / 2), u2 = rng.Range(-e / 2, e / 2);
        const float u3 = rng.Range(-e, e), u4 = rng.Range(-e, e);
        return {c.x - e + u1 + u3, c.y, c.z + u2 + u4};
    }
    const float u1 = rng.Range(-e, e), u2 = rng.Range(-e, e);
    return {c.x - e + u1, c.y, c.z + u2};
}

// Runs on a timer, so a new phase's area is taken up only at the next call. A spot can lie outside
// the box, and a soldier standing outside draws a new one each time.
void Allies::MoveToPhase() {
    if (stopped) return;
    const int phase = Phases::phase;
    if (phase >= kRunOffPhase && agent && agent->enabled()) {
        RunOff();
        return;
    }
    // Guards the index: with no area for this phase the soldier keeps its last destination.
    if (!phaseObject || phase < 0 || phase >= static_cast<int>(phaseObject->phasePoints.size())) return;
    engine::BoxCollider* box = phaseObject->phasePoints[static_cast<size_t>(phase)].get();
    if (!box) return;
    const engine::Bounds area = box->bounds();
    if (area.Contains(transform().position())) return;  // arrived: keeps its place
    const engine::Vec3 spot = PhaseSpot(world(), area, transform().position());
    if (agent) {
        if (agent->enabled()) agent->SetDestination(spot);
        agent->stoppingDistance = 0;
    }
}

// When the search finds nothing, the previous target is kept.
void Allies::SetTarget() {
    if (engine::GameObject* t = Targeting::FindClosest(world(), transform().position(), targetTag))
        attackTarget = &t->transform();
}

// Only the interval is random: each call flips the pose, which then lasts until the next call.
void Allies::RandomProne() {
    if (currentAnim) currentAnim->SetBool("Prone", !currentAnim->GetBool("Prone"));
}

void Allies::UpdateAnim() {
    if (!currentAnim || !agent) return;
    if (!controllers.empty() && currentAnim->runtimeController() == controllers[0].get()) return;
    const engine::Vec3 v = agent->velocity();
    engine::Animator& a = *currentAnim;
    // Zero velocity counts as standing. Moving clears Fire, while standing sets it only ashore and
    // below the shore line.
    if (glm::length(v) > 0) {
        a.SetBool("Moving", true);
        a.SetBool("Fire", false);
        a.SetBool("Crouch", false);
        a.SetBool("Swimming", transform().position().y <= kSwimHeight);
    } else {
        a.SetBool("Moving", false);
        a.SetBool("Crouch", true);
        a.SetBool("Swimming", false);
        if (!transform().parent() && transform().position().x < kShoreLine) a.SetBool("Fire", true);
    }
    // The dot products split the world velocity along the body's axes: 3.5 straight ahead gives
    // Forward 3.5 and Side 0.
    a.SetFloat("Side", glm::dot(transform().right(), v));
    a.SetFloat("Forward", glm::dot(transform().forward(), v));
}

// Animation comes before the target checks, so a soldier without a target in range still walks and
// crouches.
void Allies::Update() {
    if (stopped) return;
    UpdateAnim();
    // Catches phase 3 without waiting for MoveToPhase's timer; a soldier still aboard is left
    // riding.
    if (Phases::phase == kRunOffPhase && !transform().parent()) RunOff();
    // An explosion that did not kill is forgotten.
    if (boomed && health > 0) boomed = false;
    if (!player)
        if (auto* follow = FindObjectOfType<PlayerFollow>()) player = &follow->transform();
    if (!attackTarget) return;
    const engine::Vec3 target = attackTarget->position();
    if (Targeting::Distance(transform(), *attackTarget) > attackRange || dead) return;
    targetRotation = Targeting::TurnToward(transform(), target, kTurnSpeed, engine::Time::deltaTime());
    if (Targeting::Facing(transform(), target) > kInFront && mainGun) mainGun->Shoot();
}

// After 2 s this clears the animator's Boom flag only; the `boomed` field is reset by Update.
void Allies::StopBoom() { Invoke("ResetBoom", 2); }

void Allies::ResetBoom() {
    if (currentAnim) currentAnim->SetBool("Boom", false);
}

// Replaces Entity's death without calling it. `dead` is set first, so a second call cannot repeat
// the sequence.
void Allies::Die() {
    if (dead) return;
    dead = true;
    // Neither a place to take over nor a target any more.
    if (playerSpawn) playerSpawn->gameObject().SetTag("Untagged");
    gameObject().SetTag("Untagged");
    // Also drops a pending ResetBoom, which would otherwise clear the Boom flag set further down.
    CancelInvoke();
    if (agent && agent->enabled()) {
        agent->isStopped = true;
        agent->SetEnabled(false);
    }
    if (auto* capsule = GetComponent<engine::CapsuleCollider>()) capsule->SetEnabled(false);
    // Detached, the body no longer moves with the craft or shares its destruction.
    transform().SetParent(nullptr);
    // Without a deathPrefab even a blast ends in an ordinary death animation.
    if (deathPrefab && boomed) {
        // A soldier riding with the player is always thrown: the blast clip would play inside
        // the craft's hull.
        if (world().random.value() < 0.5f && !playerBoat) {
            if (currentAnim) {
                currentAnim->SetTrigger("Dead");
                currentAnim->SetBool("Boom", true);
            }
        } else {
            engine::GameObject* body = Instantiate(*deathPrefab, transform().position(), transform().rotation());
            engine::Rng& rng = world().random;
            for (engine::Rigidbody* rb : body->GetComponentsInChildren<engine::Rigidbody>()) {
                const float a = rng.value(), b = rng.value();
                // Sideways push and spin are drawn anew for each rigidbody, so the parts scatter;
                // the upward 200 is common to them.
                rb->AddForce({200 * a, 200, 200 * b});
                const float c = rng.value(), d = rng.value(), e = rng.value();
                rb->SetAngularVelocity({10 * c, 10 * d, 10 * e});
            }
            Destroy(&gameObject());
            return;
        }
    } else if (currentAnim) {
        currentAnim->SetTrigger("Dead");
        currentAnim->SetInteger("DeathAnim", world().random.Range(0, 100));
    }
    Destroy(&gameObject(), 200);
}

void Allies::Shoot() {
    if (mainGun && mainGun->gameObject().activeInHierarchy()) mainGun->Shoot();
}

void Allies::Reload() {
    if (mainGun) mainGun->ReloadAmmo();
}

void Allies::ReloadSound() {
    if (reloadNoise) Instantiate(*reloadNoise, transform().position(), engine::Identity());
}

// Speed 0 holds the soldier but keeps its destination, so StartMoveSpeed lets it walk on.
void Allies::StopMoveSpeed() {
    if (agent) agent->speed = 0;
}

void Allies::StartMoveSpeed() {
    if (agent) agent->speed = runSpeed;
}

void Allies::StopJump() {
    if (currentAnim) currentAnim->SetBool("Jumping", false);
}

// The gun's object stays, without renderer, sound, children or Gun; the body remains until the
// delayed Destroy in Die.
void Allies::Disable() {
    if (mainGun) {
        engine::GameObject& gun = mainGun->gameObject();
        if (auto* r = gun.GetComponent<engine::Renderer>()) Destroy(r);
        if (auto* s = gun.GetComponent<engine::AudioSource>()) Destroy(s);
        for (engine::Transform* child : gun.transform().children()) Destroy(&child->gameObject());
        Destroy(mainGun.get());
    }
    if (agent) Destroy(agent.get());
}

void Allies::AimGun(Gun& gun) {
    if (!gun.aimPoint) return;
    engine::Transform& aim = *gun.aimPoint;
    if (attackTarget)
        aim.LookAt(attackTarget->position());
    else
        aim.LookAt(aim.position() + aim.forward() * kStraightOnDistance);
}

void Allies::EnterWater() {
    // Only ashore: a soldier still riding (or on any other controller) wades in unchanged.
    if (!currentAnim || currentAnim->controllerName() != "Soldier") return;
    if (auto* a = GetComponent<engine::Animator>()) {
        // Slows the animation only; the agent's speed is not changed here.
        a->SetBool("InWater", true);
        a->speed = 0.5f;
    }
}

// Has no controller check, unlike EnterWater, so it also replaces the random pace given in Awake
// with 1.
void Allies::LeaveWater() {
    if (auto* a = GetComponent<engine::Animator>()) {
        a->SetBool("InWater", false);
        a->speed = 1;
    }
    if (agent) agent->speed = runSpeed;
}

REFLECT_DERIVED(Allies, Entity,
                FIELDS(playerSpawn, player, targetTag, agent, attackTarget, healTarget, runSpeed, attackRange,
                       stopDistance, masterSpine, childSpine, actualSpine, aimheight, currentAnim, mainGun,
                       phaseObject, inWater, boomed, reloadNoise, controllers),
                METHODS(BeginMove, MoveToPhase, SetTarget, RandomProne, StopBoom, ResetBoom, Die, Shoot, Reload,
                        ReloadSound, StopMoveSpeed, StartMoveSpeed, StopJump, Disable))
