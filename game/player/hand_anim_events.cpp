#include "game/player/hand_anim_events.h"

#include "game/player/player_controller.h"

#include "engine/audio/audio_source.h"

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

void HandAnimEvents::SetGun(int i) {
    PlayerController* p = Player();
    if (p && i >= 0 && i < static_cast<int>(guns.size())) p->currentGun = guns[static_cast<size_t>(i)];
    if (auto* a = Hands()) a->SetInteger("Animation", 10);
}

void HandAnimEvents::ActivateZoom(int i) {
    // Overwrites the sensitivity chosen in the pause menu either way.
    if (PlayerController* p = Player()) p->aimingDownSight = i == 0;
    PlayerController::aimSensitivity = i == 0 ? 20.0f : 240.0f;
}

void HandAnimEvents::ActivateCompass() {}

void HandAnimEvents::SortIt() {}

void HandAnimEvents::ReactivatePlayer() {}

REFLECT(HandAnimEvents,
        FIELDS(reloadSound, animControllers, ammoBox, otherAmmoBox, body, sniper, thompson, compassAndCam, guns, cam,
               playerPrefab),
        METHODS(PlayReloadSound, Shoot, Reload, StartReload, StopReload, StopThrow, SetGun, ActivateZoom,
                ActivateCompass, SortIt, ReactivatePlayer))
