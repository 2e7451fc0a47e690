/*
 * Runs a rifleman on two clocks: a repeating SetTarget chooses whom to fight and sends a chaser
 * walking, and Update animates, turns and fires at that choice each frame. Subclasses steer it
 * through FiringRange and CloseIn. `attackTarget` links the two clocks, and `dead` together with
 * CancelInvoke ends both the firing and the searching.
 */
#include "game/ai/rifleman.h"

#include "game/ai/targeting.h"
#include "game/combat/gun.h"

#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/physics/collider.h"

namespace {

constexpr float kSearchInterval = 2;
constexpr float kTurnRate = 360;      // degrees per second
constexpr float kFacingToFire = 0.8f;  // within about 37 degrees of straight ahead
constexpr float kCorpseSeconds = 10;

}  // namespace

void Rifleman::Start() {
    // The scene data owes every soldier these; without them it still stands and searches.
    const std::string who = GetClass().name + " on " + gameObject().path();
    if (!mainGun) engine::log::Warning(who + ": mainGun is not set; it will not fire");
    if (!agent) engine::log::Warning(who + ": agent is not set; it will not walk");
    if (!currentAnim) engine::log::Warning(who + ": currentAnim is not set; it will not animate");

    InvokeRepeating("SetTarget", 0, kSearchInterval);
    health = maxHealth;
    if (agent) {
        agent->speed = runSpeed;
        agent->stoppingDistance = stopDistance;
    }
}

void Rifleman::Update() {
    if (!attackTarget) return;
    // Comes before the range check, so a soldier walking up from afar is animated too.
    if (agent && agent->isActiveAndEnabled() && currentAnim && currentAnim->isActiveAndEnabled()) UpdateAnim();
    // FiringRange may be shorter than attackRange; in between, a chaser closes in without turning
    // or firing here.
    if (GetDistance(*attackTarget) > FiringRange() || dead) return;
    targetRotation = Targeting::TurnToward(transform(), attackTarget->position(), kTurnRate,
                                           world().time.deltaTime);
    if (Direction(attackTarget->position()) > kFacingToFire && mainGun) mainGun->Shoot();
}

void Rifleman::UpdateAnim() {
    engine::Vec3 v = agent->velocity();
    currentAnim->SetBool("Moving", glm::length(v) > 0);
    currentAnim->SetFloat("Side", glm::dot(transform().right(), v));
    currentAnim->SetFloat("Forward", glm::dot(transform().forward(), v));
}

// An empty search leaves the old target in place, so the check below tests the reference and not
// this search's result.
void Rifleman::SetTarget() {
    if (engine::GameObject* found = FindClosestTarget(targetTag)) {
        attackTarget = &found->transform();
    } else if (!searched_) {
        // Nothing to fight from the start is a scene fault; running out of targets later is
        // the battle's course.
        engine::log::Warning(GetClass().name + " on " + gameObject().path() + ": targetTag \"" + targetTag +
                             "\" is carried by no object; it stands idle");
    }
    searched_ = true;
    if (!attackTarget || eType != EnemyType::Chase) return;
    float distance = GetDistance(*attackTarget);
    // A chaser does not pursue beyond attackRange: at the default 30, a target 31 away is left
    // alone until it comes nearer.
    if (distance > attackRange) return;
    CloseIn(distance);
}

void Rifleman::WalkTo(engine::Vec3 point) {
    if (!agent) return;
    // Set again on each walk, so the current stopDistance applies even if it changed after Start.
    agent->stoppingDistance = stopDistance;
    agent->SetDestination(point);
}

// The collider goes first and `dead` blocks a second run; CancelInvoke then ends the searches that
// could send the body walking.
void Rifleman::Die() {
    if (dead) return;
    if (auto* collider = GetComponent<engine::Collider>()) collider->SetEnabled(false);
    dead = true;
    CancelInvoke();
    // Making its own position the destination halts the agent without disabling it.
    if (agent && agent->isActiveAndEnabled()) agent->SetDestination(transform().position());
    if (deathPrefab) {
        Instantiate(*deathPrefab, transform().position(), transform().rotation());
        Destroy(&gameObject());
    } else if (currentAnim) {
        // The body controller picks one of its deaths by "DeathAnim" (0 to 99).
        currentAnim->SetInteger("DeathAnim", world().random.Range(0, 100));
        currentAnim->SetTrigger("Dead");
    }
    Destroy(&gameObject(), kCorpseSeconds);
}

void Rifleman::End() { Destroy(&gameObject()); }

// Freezes the body in its last pose; Update then skips UpdateAnim too, as the animator is no
// longer enabled.
void Rifleman::Disable() {
    if (currentAnim) currentAnim->SetEnabled(false);
}

float Rifleman::Direction(engine::Vec3 point) const { return Targeting::Facing(transform(), point); }

engine::GameObject* Rifleman::FindClosestTarget(const std::string& find) const {
    return Targeting::FindClosest(world(), transform().position(), find);
}

float Rifleman::GetDistance(const engine::Transform& tran) const { return Targeting::Distance(transform(), tran); }

// SetTarget is started by its name in Start, so the entry here has to match that string.
REFLECT_DERIVED(Rifleman, Entity, FIELDS(), METHODS(SetTarget, End, Disable))
