#pragma once
// The player's first-person hands: the animation clips of the hands animator call these
// methods by name at set moments to fire the gun, fill the magazine, play a reload sound,
// hand the player another weapon and switch the sniper scope. The component sits on the
// hands object beside its animator; "the player" is the PlayerController on that object or
// its nearest ancestor.

#include "game/combat/gun.h"

#include "engine/anim/animator.h"
#include "engine/audio/audio_clip.h"
#include "engine/render/camera.h"

#include <string>
#include <vector>

class PlayerController;

class HandAnimEvents : public engine::Component {
    COMPONENT(HandAnimEvents)
public:
    std::vector<engine::AudioClipRef> reloadSound;
    std::vector<engine::AnimatorControllerRef> animControllers;  // one is "DefaultController"
    engine::Ref<engine::Transform> ammoBox;
    engine::Ref<engine::GameObject> otherAmmoBox;
    engine::Ref<engine::Transform> body;
    engine::Ref<engine::GameObject> sniper;
    engine::Ref<engine::GameObject> thompson;
    std::vector<engine::Ref<engine::GameObject>> compassAndCam;
    std::vector<engine::Ref<Gun>> guns;  // the player's weapons as scripted scenes index them
    engine::Ref<engine::Camera> cam;
    engine::TemplateRef playerPrefab;  // loaded by name before the first frame

    void Start() override;

    // ---- weapon events ----
    void PlayReloadSound(int i);
    void Shoot();
    void Reload();
    void StartReload();
    void StopReload();
    void StopThrow();
    void SetGun(int i);
    // 0: the scope is up and looking slows to 20 degrees a screen; any other: scope down, 240.
    void ActivateZoom(int i);

    // ---- scripted scenes ----
    // Installs animControllers[i] and hands control back 0.5 s later; index 1 is the
    // controller after which the first weapon is the current one.
    void ChangeAnimator(int i);
    void DeactivateSniper();
    void DestroyThompson();
    void DestroyOtherAmmo();
    // Pulls the ammunition box into the hands in 0.2 s, then destroys it.
    void MoveBox();
    // Lets the carried body fall under physics, and freezes it where it lies 3 s later.
    void MoveBody();
    void DeactivateBody();
    // Lowers the camera to standing height in front of the body in 0.2 s.
    void MoveCameraDown();
    void DeactivateCam();
    void ActivateCam();
    // Destroys the nearest object tagged "Bomb", if there is one.
    void GetRidOfBomb();
    // The nearest object tagged `find`, seen from the hands; the first listed on a tie.
    engine::GameObject* FindClosestTarget(const std::string& find) const;

    // ---- the hand-over ----
    // Activates every compassAndCam entry.
    void ActivateCompass();
    // A delayed ReactivatePlayer after 0.5 s.
    void SortIt();
    // Replaces the player object by a fresh copy of the template "Player" placed where the
    // hands are, carrying over the view angles, weapons, health, hands controller, the typed
    // soldier name, the compass target and the scripted scenes' references.
    void ReactivatePlayer();

private:
    PlayerController* Player() const;
    engine::Animator* Hands() const;
    engine::Routine MoveBoxSteps();
    engine::Routine MoveCameraDownSteps();
    void SetBodyKinematic(bool on);
};
