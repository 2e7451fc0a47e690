#pragma once
// The player's soldier: a body walked by a character mover, a camera child that pitches, and a
// hands rig (`handAnim`) whose animation events fire and reload the weapon. Touches drive it: a
// virtual stick on the left half of the screen, a look drag on the right half, and the HUD's
// buttons. The class is split by concern: player_movement.cpp (touches, walking, the view),
// player_hud.cpp (the HUD and its touch rules), player_weapons.cpp (firing, aiming, crouching,
// the weapon picker, the memento), player_health.cpp (health, mental health, injury, the
// blast sound), player_death.cpp (death, the carry to a rifleman, respawn, the fall out of the
// landing craft) and player_water.cpp (wading).
//
// Shared player state lives in statics, because the hands rig replaces the player object by a
// fresh copy of the template "Player" at every respawn and scripted hand-over.

#include "game/combat/entity.h"
#include "game/combat/blast_target.h"
#include "game/combat/gun.h"
#include "game/combat/player_body.h"
#include "game/combat/wader.h"
#include "game/player/touch_layout.h"

#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/gui/gui_style.h"
#include "engine/gui/rect.h"
#include "engine/render/screen_overlay.h"

#include <vector>

class PlayerController : public Entity, public GunOwner, public Wader, public BlastTarget, public PlayerBody {
    COMPONENT(PlayerController)
public:
    // ---- shared by every player object ----
    static inline bool playingMission = false;
    static inline int deaths = 0;
    static inline float mentalHealth = 0;
    // Degrees of yaw for a drag across the whole screen width.
    static inline float aimSensitivity = 240;

    // ---- per player object, in the scene data's order ----
    engine::Color healthCol{0, 1, 0, 1};
    engine::Color mentalCol{0, 1, 0, 1};
    engine::Color healthScreenCol{0, 0, 0, 1};  // not read
    engine::Ref<engine::GameObject> postProcess;  // not read
    engine::Ref<engine::ScreenOverlay> screenOver;
    engine::Ref<engine::AudioSource> whispers;
    float maxMentalHealth = 30;
    // The camera child: local rotation is the pitch, local position the crouch height.
    engine::Ref<engine::Transform> cam;
    engine::Ref<engine::Animator> bodyAnim;  // not read
    engine::Ref<engine::Animator> handAnim;
    // Walking speed at full stick deflection; 0 hides and disables the stick.
    float moveSpeed = 4;
    float upDownRange = 60;
    // A yaw range, used only while leftClamp < 0 < rightClamp.
    float leftClamp = 0;
    float rightClamp = 0;
    float xAngle = 0;  // yaw of the body
    float yAngle = 0;  // pitch of the camera; positive looks down
    bool pressing = false;  // not read
    bool lookingAtMemento = false;
    bool aiming = false;
    bool crouching = false;
    engine::Ref<Gun> currentGun;
    std::vector<engine::Ref<Gun>> possibleGuns;  // in picker order
    std::vector<bool> gunsThatCanBeUsed;          // same order: which weapons are unlocked
    bool changingWeapons = false;                 // the weapon picker is open
    std::vector<engine::AnimatorControllerRef> handAnims;  // same order: each weapon's hands
    engine::AssetRef<engine::GUISkin> skin;
    engine::GUITextureRef injury;
    bool aimingDownSight = false;  // the sniper scope is up; owned by the hands rig
    engine::GUITextureRef zoomTexture;
    // True for a player made by the hands rig or placed at a resumed phase.
    bool spawned = false;

    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnGUI() override;

    // Sizes what the HUD and the touch rules take from the screen (the buttons, the stick,
    // the bars, the weapon styles) again when the screen has changed size since (a live
    // window resize, fullscreen) or the player's touch layout has changed. The hooks that read them, and the desktop controls that
    // press the buttons, call it first; when nothing changed it is one comparison.
    void FollowScreenSize();
    // Whether the program runs with --dev, which makes Space and H a hit and a fright.
    static bool DevelopmentKeys();

    // ---- health (player_health.cpp) ----
    void TakeDamage(float dmg) override;
    // A negative amount restores; the meter stays within [0, 100].
    void TakeMentalDamage(float dmg) override;
    // A medkit: full health, the bar redrawn.
    void HealFully() override {
        health = maxHealth;
        TakeDamage(0);
    }
    // An explosion volume stuns the mind (half the meter) and the hearing, and spares the body.
    void EnterBlast() override {
        StartCoroutine(VolumeChange(0.15f, 0.25f, false));
        TakeMentalDamage(maxMentalHealth / 2);
    }
    bool SparedByBlast() const override { return true; }
    void BoomBaby(bool endy);

    // ---- death and respawn (player_death.cpp) ----
    // Counts the death, leaves the body behind and carries the view to the nearest rifleman.
    void Die() override;
    // Called at the end of the carry to the rifleman the player becomes.
    void Respawn();
    // Called by the landing craft when it is hit: the player is thrown out.
    void ReactToExplosion();
    // The blast sound on the player's own audio source: to `goal` over `speed` seconds, then,
    // unless `end`, a hold of 6 seconds and a fade out over 2.
    engine::Routine VolumeChange(float goal, float speed, bool end);

    // ---- wading (player_water.cpp) ----
    void EnterWater() override;
    void LeaveWater() override;

    // ---- weapons and actions (player_weapons.cpp) ----
    // The player's gun aims along the centre of the view; the hands rig refills it, so an
    // empty magazine only sets the hands trigger "Reload" (the gun never marks itself
    // reloading, and every further attempt sets the trigger again).
    void AimGun(Gun& gun) override { gun.AimAlongCameraRay(); }
    void StartReload(Gun& gun) override;
    void Shoot();
    void Reload();
    void SwapAim();
    void SwapCrouch();

    // ---- read by the desktop controls and tests ----
    // The HUD's buttons as GUI rectangles (top-left origin), fixed before the first frame and
    // laid out again when the screen or the player's touch layout (TouchLayout) changes.
    const engine::Rect& attackButton() const { return attackRect; }
    const engine::Rect& aimButton() const { return aimRect; }
    const engine::Rect& crouchButton() const { return crouchRect; }
    const engine::Rect& mementoButton() const { return mementoRect; }
    // Where a touch takes the virtual stick (the left half, unless the layout moved it); a
    // touch elsewhere, off the HUD's buttons, takes the look.
    const engine::Rect& stickArea() const { return hud_.stick; }
    // Where keys, a pad or a bot put the stick's thumb down, in touch coordinates (bottom-left
    // origin): a fifth of the width across and three tenths up, unless the stick's area has
    // moved away from there or a button covers it, then the middle of the area (or another place
    // in it that no button covers).
    engine::Vec2 StickPoint() const;
    // The ammunition button, and the weapon picker's button for possibleGuns[i] (an empty
    // rectangle for a locked weapon); GUI rectangles for a W × H screen, as laid out.
    static engine::Rect AmmoButton(int W, int H);
    engine::Rect PickerButton(int i, int W, int H) const;
    // The HUD's pictures for a laid-out screen, drawn by the same code as in play, for the touch
    // layout's editor: the meters full, the stick resting in the middle of its area, the
    // buttons, the counter of a weapon whose style is `weapon` holding `ammo`. Nothing is
    // pressed.
    static void DrawLayout(const TouchLayout::Rects& r, const std::string& weapon, const std::string& ammo);
    bool isShooting() const { return shooting; }
    float stickSize() const { return analogueSize; }
    float knobSize() const { return miniAnalogueSize; }
    engine::Vec2 stickKnob() const { return {xMovePos, yMovePos}; }
    engine::Vec2 stickBase() const { return {xMovePosTemp, yMovePosTemp}; }
    engine::Vec2 stickSpeed() const { return {sideSpeed, forwardSpeed}; }
    engine::Vec3 lastMotion() const { return motion; }
    int stickFinger() const { return moveFinger; }
    int viewFinger() const { return lookFinger; }
    float barHeight() const { return healthBarheight; }
    float fullBarLength() const { return maxHealthBarLength; }
    float healthBar() const { return healthBarLength; }
    float mentalHealthBar() const { return mentalHealthBarLength; }
    float overlayIntensity() const { return intensity; }
    float whisperVolume() const { return whispVolume; }
    float injuryOpacity() const { return injuryOpac; }
    engine::Color mementoTint() const { return guiMental; }

private:
    // ---- movement (player_movement.cpp) ----
    void TrackTouches(int W, int H);
    void Walk();
    void Turn();

    // ---- HUD (player_hud.cpp) ----
    void ComputeButtonRects();
    void SizeWeaponStyles();
    void Swapsies();
    void DrawWeaponArea(int W, int H);
    void DrawMeters(int H);
    // The meters' pictures, with bars of the given lengths.
    static void DrawMeterBoxes(const TouchLayout::Rects& r, float health, float mental, float full, float height,
                               engine::Color healthTint, engine::Color mentalTint, engine::Color neutral);
    void DrawButtons(int W, int H);
    void ApplyTouchRules(int W, int H);
    bool TouchEndedInside(const engine::Rect& r, int H) const;
    std::string handsControllerName() const;
    // Which side of the stick's area a touch position (bottom-left origin) lies on.
    bool InStickArea(engine::Vec2 p, int H) const;
    bool OutsideStickArea(engine::Vec2 p, int H) const;
    bool OnButton(engine::Vec2 p, int H) const;

    // ---- weapons and actions (player_weapons.cpp) ----
    void PressFire();
    void ReleaseFire();
    void SetShootingAnim();
    void ChangeWeapon(int i);
    void SwapMemento();
    void IsLooking();
    engine::Routine AimUp();
    void SetFieldOfView(float degrees);

    // ---- death and respawn (player_death.cpp) ----
    engine::GameObject* FindClosestTarget(const std::string& find) const;
    // The nearest squad rifleman's spawn spot among those put ashore (none while the squad rides).
    engine::GameObject* ClosestRiflemanAshore() const;
    // Moves the body from its pose now to (end, endRotation) over `seconds`, by the one tween
    // rule; `turn` false keeps the rotation.
    engine::Routine MoveBody(engine::Vec3 end, engine::Quat endRotation, bool turn, float seconds);
    engine::Routine DeadMoveBack();
    engine::Routine DeadMoveUp();
    engine::Routine DeadMoveOver();
    engine::Routine FlyBack();
    engine::Routine FlyDown();
    engine::Routine FallDown();
    engine::Routine MoveForward();

    // ---- health (player_health.cpp) ----
    void AdjustLengthHP();
    void AdjustLengthMental();
    engine::Routine Injury();
    engine::Routine FadeScreen(float goal, float speed);

    // ---- the virtual stick (player_movement.cpp, drawn by player_hud.cpp) ----
    int moveFinger = 20;  // 20: no finger
    engine::Vec3 firstPointMove{0};  // where the stick touch began, in touch coordinates
    // The stick base's centre: where the stick touch began. Positive only while it is live.
    float xMovePosTemp = -400;
    float yMovePosTemp = -400;
    float xMovePos = -400;  // the knob, GUI coordinates
    float yMovePos = -400;
    float analogueSize = 0;
    float miniAnalogueSize = 0;
    float xMovPercent = 0;  // deflection, -1 to 1
    float yMovePercent = 0;
    float forwardSpeed = 0;
    float sideSpeed = 0;
    engine::Vec3 motion{0};  // the last step's walk, for tests

    // ---- the look drag (player_movement.cpp) ----
    int lookFinger = 20;
    engine::Vec3 firstPointAim{0};  // where the look touch began
    float xAngTemp = 0;  // the view angles when it began
    float yAngTemp = 0;

    // ---- the meters and the injury overlay (player_health.cpp, drawn by player_hud.cpp) ----
    float healthBarheight = 0;
    float maxHealthBarLength = 0;
    float healthBarLength = 0;
    float mentalHealthBarLength = 0;
    float intensity = 0;    // the screen overlay's, from mental health
    float whispVolume = 0;  // the whispers', from mental health
    float injuryOpac = 0;
    engine::RoutineHandle co;  // the injury flash's fade-out

    // ---- the HUD's rectangles and tints (player_hud.cpp) ----
    engine::Rect attackRect;
    engine::Rect crouchRect;
    engine::Rect aimRect;
    engine::Rect mementoRect;
    engine::Color guiCol{1, 1, 1, 1};
    engine::Color guiMental{0, 0, 0, 0};  // the memento button's blink
    int sizedW_ = 0, sizedH_ = 0;  // the screen the sizes above were taken from
    TouchLayout laidOut_;          // the layout they were taken from
    TouchLayout::Rects hud_;       // every rectangle the layout places

    // ---- firing (player_weapons.cpp) ----
    bool shooting = false;  // the fire button is held
};
