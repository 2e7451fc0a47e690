/*
 * Turns calls made by name into changes to the player, its current gun, the hands animator and
 * objects of the scripted scenes. The player and the animator are looked up again on each call,
 * and a call that finds nothing to act on does nothing to it. Moves that take time run as
 * coroutines, and delayed steps go through Invoke. A hand-over begins in ChangeAnimator or SortIt
 * and ends in ReactivatePlayer, which needs the template fetched by Start, copies the old player's
 * state to a new one and destroys the old object together with this component.
 */
#include "game/player/hand_anim_events.h"

#include "game/frontend/fade.h"
#include "game/frontend/fade_gui.h"
#include "game/frontend/user_settings.h"
#include "game/mission/compass.h"
#include "game/player/player_controller.h"

#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/underwater_lens.h"

#include <algorithm>
#include <limits>

// Replaces whatever the field held before; ReactivatePlayer gives up while it is empty.
void HandAnimEvents::Start() { playerPrefab = world().assets.Get<engine::Template>("Player"); }

PlayerController* HandAnimEvents::Player() const { return GetComponentInParent<PlayerController>(); }

engine::Animator* HandAnimEvents::Hands() const { return GetComponent<engine::Animator>(); }

void HandAnimEvents::PlayReloadSound(int i) {
    auto* source = GetComponent<engine::AudioSource>();
    if (source && i >= 0 && i < static_cast<int>(reloadSound.size())) source->PlayOneShot(reloadSound[static_cast<size_t>(i)]);
}

void HandAnimEvents::Shoot() {
    // For every weapon but the sniper rifle the fire button only sets the hands' "Fire"
    // trigger: the shot itself leaves here, from the firing clip.
    if (PlayerController* p = Player(); p && p->currentGun) p->currentGun->Shoot();
}

// Fills the gun only; the "Reloading" flag of the animator is switched separately by StartReload
// and StopReload.
void HandAnimEvents::Reload() {
    PlayerController* p = Player();
    if (!p || !p->currentGun) return;
    p->currentGun->ReloadAmmo();
}

void HandAnimEvents::StartReload() {
    if (auto* a = Hands()) a->SetBool("Reloading", true);
}

void HandAnimEvents::StopReload() {
    if (auto* a = Hands()) {
        a->SetBool("Reloading", false);
        // "Reload" is the trigger the gun sets on an empty magazine: setting it false clears
        // one still pending, so the reload does not play twice.
        const engine::AnimatorController* c = a->runtimeController();
        // Stays -1 without a controller as well as without the parameter, so the test below never
        // reads through a null c, and both cases take the SetBool branch.
        const int i = c ? c->FindParameter("Reload") : -1;
        if (i >= 0 && c->parameters[static_cast<size_t>(i)].type == engine::AnimatorParameterType::Trigger)
            a->ResetTrigger("Reload");
        else
            a->SetBool("Reload", false);
    }
}

void HandAnimEvents::StopThrow() {
    if (auto* a = Hands()) a->SetBool("Throw", false);
}

// An index outside guns keeps the current weapon, yet the hands still get "Animation" 10, the
// value ReactivatePlayer also gives a new player's hands.
void HandAnimEvents::SetGun(int i) {
    PlayerController* p = Player();
    if (p && i >= 0 && i < static_cast<int>(guns.size())) p->currentGun = guns[static_cast<size_t>(i)];
    if (auto* a = Hands()) a->SetInteger("Animation", 10);
}

void HandAnimEvents::ActivateZoom(int i) {
    // Overwrites the sensitivity of the moment either way; leaving the sight goes back to the
    // player's own (240 unless the pause panel or the settings page changed it).
    if (PlayerController* p = Player()) p->aimingDownSight = i == 0;
    // A static of PlayerController, so it is written even when no player is found, and it stays in
    // force when ReactivatePlayer replaces the player.
    PlayerController::aimSensitivity = i == 0 ? 20.0f : UserSettings::Get().lookSensitivity;
}

// A bad index returns before the Invoke, so no hand-over follows. Otherwise the controller goes in
// first and the "InWater" calls act on it, the height test having the last word: with
// "DefaultController" a player at y 3 gets true and then false, one at y 1 keeps true. The gun
// chosen for index 1 is what ReactivatePlayer finds as the current weapon half a second later.
void HandAnimEvents::ChangeAnimator(int i) {
    engine::Animator* hands = Hands();
    if (!hands) return;
    if (i < 0 || i >= static_cast<int>(animControllers.size())) {
        engine::log::Warning("HandAnimEvents on " + gameObject().path() + ": ChangeAnimator(" + std::to_string(i) +
                             ") names none of its " + std::to_string(animControllers.size()) + " controllers");
        return;
    }
    hands->SetController(animControllers[static_cast<size_t>(i)]);
    const engine::AnimatorController* now = hands->runtimeController();
    // The gameplay controller starts with the hands in water.
    if (now && now->name == "DefaultController") hands->SetBool("InWater", true);
    PlayerController* p = Player();
    if (p && i == 1 && !p->possibleGuns.empty()) p->currentGun = p->possibleGuns[0];
    if (p && p->transform().position().y >= 2.3f) hands->SetBool("InWater", false);
    Invoke("ReactivatePlayer", 0.5f);
}

void HandAnimEvents::DeactivateSniper() {
    if (sniper) sniper->SetActive(false);
}

void HandAnimEvents::DestroyThompson() {
    if (thompson) Destroy(thompson.get());
}

void HandAnimEvents::DestroyOtherAmmo() {
    if (otherAmmoBox) Destroy(otherAmmoBox.get());
}

void HandAnimEvents::MoveBox() { StartCoroutine(MoveBoxSteps()); }

engine::Routine HandAnimEvents::MoveBoxSteps() {
    engine::Transform* box = ammoBox.get();
    if (!box) co_return;
    float elapsed = 0;
    engine::Vec3 from = box->position();
    // With its collider off, the box cannot knock against the player or other bodies on its way.
    if (auto* c = box->GetComponent<engine::Collider>()) c->SetEnabled(false);
    // The hands' position is taken once: the box flies to where the hands were.
    engine::Vec3 to = transform().position() + engine::Vec3{0, -0.1f, 0};
    constexpr float kSeconds = 0.2f;
    while (elapsed < kSeconds) {
        // box is a raw pointer and the object may be destroyed between frames, so the reference is
        // tested after each wait before box is used.
        if (!ammoBox) co_return;
        box->SetPosition(engine::Lerp(from, to, std::clamp(elapsed / kSeconds, 0.0f, 1.0f)));
        elapsed += engine::Time::deltaTime();
        co_await engine::NextFrame();
    }
    if (!ammoBox) co_return;
    // The loop ends without reaching the target: at 0.08 s a frame it places the box at 0, 0.4 and
    // 0.8 of the way, then elapsed is 0.24 and this line covers the rest.
    box->SetPosition(to);
    Destroy(&box->gameObject());
}

// Reaches every rigidbody on the body and below it: false hands them to physics, true stops
// physics from moving them.
void HandAnimEvents::SetBodyKinematic(bool on) {
    if (!body) return;
    for (auto* rb : body->GetComponentsInChildren<engine::Rigidbody>()) rb->SetIsKinematic(on);
}

void HandAnimEvents::MoveBody() {
    SetBodyKinematic(false);
    Invoke("DeactivateBody", 3);
}

void HandAnimEvents::DeactivateBody() { SetBodyKinematic(true); }

void HandAnimEvents::MoveCameraDown() { StartCoroutine(MoveCameraDownSteps()); }

engine::Routine HandAnimEvents::MoveCameraDownSteps() {
    PlayerController* p = Player();
    if (!p || !p->cam) co_return;
    float elapsed = 0;
    engine::Vec3 from = p->cam->localPosition();
    const engine::Vec3 to{0, 0.5f, 0.1f};
    constexpr float kSeconds = 0.2f;
    while (elapsed < kSeconds) {
        // Looked up again each frame, since the player or its camera may have gone during the
        // wait.
        p = Player();
        if (!p || !p->cam) co_return;
        p->cam->SetLocalPosition(engine::Lerp(from, to, std::clamp(elapsed / kSeconds, 0.0f, 1.0f)));
        elapsed += engine::Time::deltaTime();
        co_await engine::NextFrame();
    }
    if ((p = Player()) && p->cam) p->cam->SetLocalPosition(to);
}

void HandAnimEvents::DeactivateCam() {
    // This is the component's own cam field, not the player's cam that MoveCameraDown moves.
    if (cam) cam->SetEnabled(false);
}

void HandAnimEvents::ActivateCam() {
    if (cam) cam->SetEnabled(true);
}

engine::GameObject* HandAnimEvents::FindClosestTarget(const std::string& find) const {
    engine::GameObject* best = nullptr;
    float bestDistance = std::numeric_limits<float>::infinity();
    const engine::Vec3 origin = transform().position();
    for (engine::GameObject* o : world().FindGameObjectsWithTag(find)) {
        engine::Vec3 d = o->transform().position() - origin;
        // Squared distances sort like real ones, so no root is needed: 2 and 3 units compare as 4
        // and 9. With no tagged object the result stays null.
        float sq = d.x * d.x + d.y * d.y + d.z * d.z;
        if (sq < bestDistance) {
            bestDistance = sq;
            best = o;
        }
    }
    return best;
}

void HandAnimEvents::GetRidOfBomb() {
    if (engine::GameObject* bomb = FindClosestTarget("Bomb")) Destroy(bomb);
}

void HandAnimEvents::ActivateCompass() {
    for (auto& o : compassAndCam)
        if (o) o->SetActive(true);
}

void HandAnimEvents::SortIt() { Invoke("ReactivatePlayer", 0.5f); }

// The old player must outlive the copying, as its health, fade text and compass target are read
// after the new one exists. Leaving early, for want of a player, a template or a PlayerController
// on the copy, keeps the old player in place.
void HandAnimEvents::ReactivatePlayer() {
    PlayerController* old = Player();
    engine::Animator* oldHands = Hands();
    if (!old || !playerPrefab) return;

    std::vector<bool> guns = old->gunsThatCanBeUsed;
    size_t index = 0;
    for (size_t i = 0; i < guns.size() && i < old->possibleGuns.size(); ++i) {
        // Compared by object name and kept as an index, because the new player has gun objects of
        // its own: a match at index 2 selects its possibleGuns[2]. Without a match index stays 0,
        // the first weapon.
        if (old->possibleGuns[i] && old->currentGun &&
            old->possibleGuns[i]->gameObject().name() == old->currentGun->gameObject().name()) {
            index = i;
            break;
        }
    }
    const float xAngle = old->xAngle, yAngle = old->yAngle;
    engine::AnimatorControllerRef controller = oldHands ? oldHands->controller : engine::AnimatorControllerRef();

    engine::GameObject* root = Instantiate(*playerPrefab, transform().position(), transform().rotation());
    auto* fresh = root->GetComponent<PlayerController>();
    if (!fresh) {
        engine::log::Error("HandAnimEvents: the template \"Player\" has no PlayerController on its root");
        Destroy(root);
        return;
    }
    auto* freshFade = root->GetComponentInChildren<FadeGUI>();
    auto* freshEvents = root->GetComponentInChildren<HandAnimEvents>();

    fresh->SetEnabled(true);
    // Must be set before PlayerController::Start runs, which would otherwise treat this as the
    // mission's first player: health refilled, moveSpeed 0 and the memento swap scheduled.
    fresh->spawned = true;
    if (freshFade) freshFade->spawned = true;
    if (auto* mover = root->GetComponent<engine::CharacterController>()) mover->SetEnabled(true);
    if (fresh->handAnim && controller) fresh->handAnim->SetController(controller);
    fresh->xAngle = xAngle;
    fresh->yAngle = yAngle;
    // The picker indexes the flags by weapon: a list of another length is fitted to the
    // template's weapons.
    if (guns.size() != fresh->possibleGuns.size()) guns.resize(fresh->possibleGuns.size(), false);
    // Weapons added by the fitting are locked: flags {true, true} for four weapons become {true,
    // true, false, false}.
    fresh->gunsThatCanBeUsed = guns;
    if (index < fresh->possibleGuns.size()) fresh->currentGun = fresh->possibleGuns[index];
    fresh->moveSpeed = 5;
    fresh->health = old->health;
    if (fresh->handAnim) fresh->handAnim->SetInteger("Animation", 10);

    if (auto* oldFade = old->GetComponentInChildren<FadeGUI>(); oldFade && freshFade) freshFade->writing = oldFade->writing;
    if (freshEvents) {
        // These references are handed on so that later scripted calls on the new hands reach the
        // same objects. compassAndCam is not: ActivateCompass below switches on the new
        // component's own entries.
        freshEvents->ammoBox = ammoBox;
        freshEvents->otherAmmoBox = otherAmmoBox;
        freshEvents->body = body;
        freshEvents->sniper = sniper;
        freshEvents->thompson = thompson;
        freshEvents->ActivateCompass();
    }
    if (auto* lens = root->GetComponentInChildren<engine::UnderwaterLens>()) {
        lens->waterPlanes = {world().Find("Brinel Waterplane")};
        lens->mainCamera = fresh->cam ? &fresh->cam->gameObject() : nullptr;
    }
    auto* freshCompass = root->GetComponentInChildren<Compass>();
    auto* oldCompass = old->GetComponentInChildren<Compass>();
    if (freshCompass && oldCompass) freshCompass->target = oldCompass->target;
    Fade::alphaVal = 0;
    // Comes last because this component sits on the old player or below it and goes with it.
    Destroy(&old->gameObject());
}

// The names passed to Invoke as strings, "ReactivatePlayer" and "DeactivateBody", are listed here
// too, so renaming either method means changing both places.
REFLECT(HandAnimEvents,
        FIELDS(reloadSound, animControllers, ammoBox, otherAmmoBox, body, sniper, thompson, compassAndCam, guns, cam,
               playerPrefab),
        METHODS(PlayReloadSound, Shoot, Reload, StartReload, StopReload, StopThrow, SetGun, ActivateZoom,
                ChangeAnimator, DeactivateSniper, DestroyThompson, DestroyOtherAmmo, MoveBox, MoveBody, DeactivateBody,
                MoveCameraDown, DeactivateCam, ActivateCam, GetRidOfBomb, ActivateCompass, SortIt, ReactivatePlayer))
