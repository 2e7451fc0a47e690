// The HUD's buttons turned into actions: the fire button fires the current weapon at its own
// rhythm through the hands rig, the aim button zooms (or raises the sniper scope) and removes
// the spread, the crouch button lowers the camera, the picker swaps the weapon and its hands
// controller, and the memento is raised and lowered.

#include "game/player/player_controller.h"

#include "game/frontend/tween.h"
#include "game/frontend/user_settings.h"

#include "engine/render/camera.h"

#include <string>

namespace {

bool Contains(const std::string& s, const char* part) { return s.find(part) != std::string::npos; }

bool IsSniperRifle(const Gun& gun) { return Contains(gun.gameObject().name(), "springfield"); }

// Semi-automatic weapons fire at once and then at this interval while the button is held.
constexpr float kSemiInterval = 0.6f;

}  // namespace

void PlayerController::Shoot() {
    if (currentGun) currentGun->Shoot();
}

void PlayerController::Reload() {
    if (currentGun) currentGun->ReloadAmmo();
}

void PlayerController::StartReload(Gun&) {
    if (handAnim) handAnim->SetTrigger("Reload");
}

void PlayerController::PressFire() {
    shooting = true;
    CancelInvoke("SetShootingAnim");
    if (!currentGun) return;
    if (currentGun->gunType == Gun::GunType::Auto)
        InvokeRepeating("SetShootingAnim", currentGun->secondsBetweenShots, currentGun->secondsBetweenShots);
    else
        InvokeRepeating("SetShootingAnim", 0, kSemiInterval);
}

void PlayerController::ReleaseFire() {
    shooting = false;
    CancelInvoke("SetShootingAnim");
}

void PlayerController::SetShootingAnim() {
    if (!currentGun || !currentGun->CanShoot()) return;  // an empty gun has already asked for a reload
    if (!IsSniperRifle(*currentGun)) {
        // The firing clip's event fires the gun (HandAnimEvents::Shoot).
        if (handAnim) handAnim->SetTrigger("Fire");
    } else {
        currentGun->Shoot();
    }
}

void PlayerController::SetFieldOfView(float degrees) {
    if (!cam) return;
    // The game's figures are for a 60-degree view; the player's own field of view scales them
    // all, so that aiming keeps its ratio (60 to 30 at the default).
    if (auto* camera = cam->gameObject().GetComponent<engine::Camera>())
        camera->fieldOfView = degrees * UserSettings::Get().fieldOfView / 60.0f;
}

void PlayerController::SwapAim() {
    SetFieldOfView(60);
    aiming = !aiming;
    const bool scope = handsControllerName() == "PickupSniper";
    if (!aiming) {
        if (!scope) {
            SetFieldOfView(60);
            if (currentGun) currentGun->bulletSpread = 1;
        } else if (handAnim) {
            handAnim->SetBool("Zooming", false);  // the sniper rifle's spread stays 0
        }
    } else {
        if (currentGun) currentGun->bulletSpread = 0;
        if (!scope)
            SetFieldOfView(30);
        else if (handAnim)
            handAnim->SetBool("Zooming", true);  // the scope clip's events raise the overlay
    }
}

void PlayerController::SwapCrouch() {
    crouching = !crouching;
    if (cam) cam->SetLocalPosition(crouching ? engine::Vec3(0, 0, 0) : engine::Vec3(0, 0.5f, 0));
}

void PlayerController::ChangeWeapon(int i) {
    if (i < 0 || i >= static_cast<int>(possibleGuns.size()) || !possibleGuns[static_cast<size_t>(i)]) return;
    Gun* next = possibleGuns[static_cast<size_t>(i)].get();
    const bool pistol = Contains(next->gameObject().name(), "M1911");
    // The weapon put away comes back full next time.
    if (currentGun) currentGun->ReloadAmmo();
    const bool inWater = handAnim && handAnim->GetBool("InWater");
    currentGun = next;
    if (handAnim) {
        if (static_cast<size_t>(i) < handAnims.size()) handAnim->SetController(handAnims[static_cast<size_t>(i)]);
        engine::Transform& hands = handAnim->transform();
        for (int c = 1; c <= 2 && c < hands.childCount(); ++c) hands.GetChild(c)->gameObject().SetActive(true);
        handAnim->SetInteger("Animation", pistol ? 1 : 10);
        // The new controller starts with its own defaults; wading carries over.
        handAnim->SetBool("InWater", inWater);
    }
    changingWeapons = false;
}

void PlayerController::SwapMemento() {
    lookingAtMemento = !lookingAtMemento;
    if (handAnim) handAnim->SetBool("ShouldLookAtMemento", lookingAtMemento);
    Invoke("IsLooking", 0.2f);
    // In the opening scene the view starts 40 degrees down and rises with the memento.
    if (handsControllerName() == "IntroController" && yAngle == 40) StartCoroutine(AimUp());
    // A press before the automatic memento of the opening scene replaces it.
    CancelInvoke("SwapMemento");
}

void PlayerController::IsLooking() {
    if (handAnim) handAnim->SetBool("IsLookingAtMemento", lookingAtMemento);
}

engine::Routine PlayerController::AimUp() {
    // Starts only at exactly 40 degrees down, so the tween's start is always 40.
    co_await Tween(yAngle, 0, 1);
}
