// The player's death and second life: the view is pulled back, lifted high above the
// battlefield and flown to the nearest squad rifleman, who becomes the player; and the fall
// when the landing craft is hit. Both are chains of movements of the body's transform, each
// by the one rule of timed movements (start pose taken at its first step, linear in elapsed /
// duration, clamped, landing exactly on the end pose).

#include "game/player/player_controller.h"

#include "game/ads/ads_shower.h"
#include "game/ai/allies.h"
#include "game/ai/targeting.h"
#include "game/frontend/fade_gui.h"
#include "game/frontend/user_settings.h"
#include "game/player/hand_anim_events.h"
#include "game/progress/medals.h"
#include "game/progress/saved_data.h"

#include "engine/nav/nav_mesh_agent.h"
#include "engine/prefs/prefs.h"

namespace {

constexpr engine::Vec3 kWorldUp{0, 1, 0};
constexpr engine::Vec3 kWorldRight{1, 0, 0};
// The carry ends this far below the rifleman's spawn spot and is then lifted by kLift, so the
// new player stands 1.25 above the spot.
constexpr float kCarryDrop = 0.75f;
constexpr float kLift = 2;
// The sensitivity looking is given back at the end of the explosion fall.
// Walking speed after the fall: the player lands in the surf.
constexpr float kWadingSpeed = 2;

}  // namespace

void PlayerController::Die() {
    if (dead) return;
    // The first death ever earns medal 4.
    Medals::Award(world(), Medals::kFifth);
    if (aiming || aimingDownSight) SwapAim();
    engine::Prefs::IncrementInt(SavedData::kDeaths, 1);
    ++deaths;
    if (auto* overlay = GetComponentInChildren<FadeGUI>(true)) {
        overlay->showDeadGuy = true;
        overlay->SetChar();
    }
    dead = true;
    if (deathPrefab) {
        engine::GameObject* body = Instantiate(*deathPrefab, transform().position(), transform().rotation());
        if (auto* e = body ? body->GetComponent<Entity>() : nullptr) e->TakeDamage(1000);
    }
    if (cam && cam->childCount() > 0) cam->GetChild(0)->gameObject().SetActive(false);
    StartCoroutine(DeadMoveBack());
}

engine::GameObject* PlayerController::FindClosestTarget(const std::string& find) const {
    return Targeting::FindClosest(world(), transform().position(), find);
}

engine::GameObject* PlayerController::ClosestRiflemanAshore() const {
    engine::GameObject* best = nullptr;
    float bestSq = 0;
    for (engine::GameObject* o : world().FindGameObjectsWithTag("RifleSpawn")) {
        const Allies* soldier = o->GetComponentInParent<Allies>();
        if (soldier && soldier->transform().parent()) continue;  // still riding the craft
        const engine::Vec3 d = o->transform().position() - transform().position();
        if (!best || glm::dot(d, d) < bestSq) {
            best = o;
            bestSq = glm::dot(d, d);
        }
    }
    return best;
}

engine::Routine PlayerController::MoveBody(engine::Vec3 end, engine::Quat endRotation, bool turn, float seconds) {
    engine::Transform& t = transform();
    const engine::Vec3 p0 = t.position();
    const engine::Quat q0 = t.rotation();
    // Unlike the tween, the frame time is added before the wait.
    for (float elapsed = 0; elapsed < seconds;) {
        const float f = engine::Clamp01(elapsed / seconds);
        t.SetPosition(engine::Lerp(p0, end, f));
        if (turn) t.SetRotation(engine::Slerp(q0, endRotation, f));
        elapsed += engine::Time::deltaTime();
        co_await engine::NextFrame();
    }
    t.SetPosition(end);
    if (turn) t.SetRotation(endRotation);
}

// ---- the carry ----

engine::Routine PlayerController::DeadMoveBack() {
    engine::Transform& t = transform();
    co_await MoveBody(t.position() - t.forward() + kWorldUp * 0.25f, t.rotation(), false, 1);
    co_await DeadMoveUp();
}

engine::Routine PlayerController::DeadMoveUp() {
    engine::Transform& t = transform();
    const engine::Vec3 e = t.eulerAngles();
    // Lifted high, looking straight down.
    co_await MoveBody(t.position() + t.up() * 9.0f, engine::Euler(90, e.y, e.z), true, 1);
    co_await DeadMoveOver();
}

engine::Routine PlayerController::DeadMoveOver() {
    // With no rifleman left the player stays dead up here: the death card stays up, and the
    // pause menu's quit is the way out.
    engine::GameObject* spot = nullptr;
    for (;;) {
        spot = ClosestRiflemanAshore();
        if (spot || !FindClosestTarget("RifleSpawn")) break;
        // The squad still rides the landing craft (a game resumed at a later phase, whose craft
        // runs in again): the view waits up here until they are put ashore, rather than taking a
        // soldier standing in the moving craft, from which the new player fell through the sea.
        co_await engine::WaitSeconds(1);
    }
    if (!spot) co_return;
    engine::Ref<Allies> soldier = spot->GetComponentInParent<Allies>();
    if (soldier) {
        // The soldier waits where it stands and stops acting (bullets pass it by).
        if (soldier->agent && soldier->agent->enabled())
            soldier->agent->SetDestination(spot->transform().root().position());
        soldier->SetEnabled(false);
    }
    const engine::Vec3 end = spot->transform().position() - kWorldUp * kCarryDrop;
    const engine::Quat facing = spot->transform().rotation();
    co_await MoveBody(end, facing, true, 4);
    transform().SetPositionAndRotation(end + kWorldUp * kLift, facing);
    Respawn();
    if (soldier) Destroy(&soldier->gameObject());
}

void PlayerController::Respawn() {
    dead = false;
    health = maxHealth;
    if (cam && cam->childCount() > 0) cam->GetChild(0)->gameObject().SetActive(true);
    aiming = false;
    aimingDownSight = false;
    if (handAnim) handAnim->SetInteger("Animation", 10);
    SetFieldOfView(60);
    if (handsControllerName() != "PickupSniper") {
        if (currentGun) currentGun->bulletSpread = 1;
    } else if (handAnim) {
        handAnim->SetBool("Zooming", false);
    }
    if (currentGun) currentGun->ReloadAmmo();
    // The hands rig puts a fresh player object here, with this one's state, and removes this.
    if (auto* rig = handAnim ? handAnim->GetComponent<HandAnimEvents>() : nullptr) rig->ReactivatePlayer();
    AdjustLengthHP();
    AdjustLengthMental();
    if (auto* ads = FindObjectOfType<AdsShower>()) ads->ShowAd();
}

// ---- the fall out of the landing craft ----

void PlayerController::ReactToExplosion() {
    xAngle = -90;
    yAngle = 0;
    StartCoroutine(FlyBack());
}

engine::Routine PlayerController::FlyBack() {
    co_await engine::WaitSeconds(0.25f);
    xAngle = -90;
    yAngle = 0;
    aimSensitivity = 0;  // no looking around until the fall ends
    if (handAnim) handAnim->SetTrigger("Boom");
    moveSpeed = 0;
    engine::Transform& t = transform();
    co_await MoveBody(t.position() + t.up() - t.right() * 2.0f, engine::Euler(0, xAngle, 45), true, 0.25f);
    co_await FlyDown();
}

engine::Routine PlayerController::FlyDown() {
    const engine::Vec3 p = transform().position();
    co_await MoveBody(p - kWorldUp * 2.0f - kWorldRight * 2.0f, engine::Euler(0, xAngle, 90), true, 0.25f);
    co_await FallDown();
}

engine::Routine PlayerController::FallDown() {
    const engine::Vec3 p = transform().position();
    co_await MoveBody(p - kWorldUp - kWorldRight, engine::Euler(0, xAngle, 0), true, 2);
    co_await MoveForward();
}

engine::Routine PlayerController::MoveForward() {
    const engine::Vec3 p = transform().position();
    co_await MoveBody(p - kWorldRight * 10.0f + kWorldUp * 0.725f, engine::Euler(0, xAngle, 0), true, 6.5f);
    aimSensitivity = UserSettings::Get().lookSensitivity;  // the player's own, 240 unless changed
    moveSpeed = kWadingSpeed;
}
