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

    // ---- scripted scenes and the hand-over ----
    // Activates every compassAndCam entry.
    void ActivateCompass();
    // A delayed ReactivatePlayer after 0.5 s.
    void SortIt();
    // Replaces the player object by a fresh copy of the template "Player", carrying its state.
    void ReactivatePlayer();

private:
    PlayerController* Player() const;
    engine::Animator* Hands() const;
};
