// The player's creation and first-frame set-up, the per-frame shortcuts, and the one table of
// fields and callable methods. Movement, HUD, weapons and health are in their own sources.

#include "game/player/player_controller.h"

#include "engine/core/log.h"
#include "engine/gui/gui.h"
#include "engine/input/input.h"
#include "engine/platform/platform.h"

#include <string>

namespace {

// The bars divide by these: a value of 0 or less would draw nothing sensible, so it is
// reported and replaced by the template's own value.
void RequirePositive(float& value, float fallback, const char* field, const engine::GameObject& o) {
    if (value > 0) return;
    engine::log::Error("PlayerController on " + o.path() + ": " + field + " must be above 0, got " +
                       std::to_string(value) + "; using " + std::to_string(static_cast<int>(fallback)));
    value = fallback;
}

}  // namespace

bool PlayerController::DevelopmentKeys() {
    return engine::platform::DevelopmentMode();
}

void PlayerController::Awake() {
    RequirePositive(maxHealth, 10, "maxHealth", gameObject());
    RequirePositive(maxMentalHealth, 100, "maxMentalHealth", gameObject());
    Entity::Awake();
    // The bars are sized from the screen the object was created on (and again on a resize).
    healthBarheight = static_cast<float>(world().screen.height / 24);
    maxHealthBarLength = static_cast<float>(world().screen.width / 4);
}

void PlayerController::Start() {
    int H = world().screen.height;
    injuryOpac = 0;
    analogueSize = static_cast<float>(H / 5);
    miniAnalogueSize = analogueSize * 0.75f;
    ComputeButtonRects();
    AdjustLengthHP();
    AdjustLengthMental();
    if (!spawned) {
        // The mission's first player: it starts in the opening scene, showing the memento and
        // unable to walk until a later event gives it a speed.
        playingMission = false;
        health = maxHealth;
        mentalHealth = maxMentalHealth;
        Invoke("SwapMemento", 12);
        moveSpeed = 0;
    }
    guiCol = engine::GUI::color;
    SizeWeaponStyles();
    InvokeRepeating("Swapsies", 0, 0.5f);
    sizedW_ = world().screen.width;
    sizedH_ = world().screen.height;
}

// The touch layout is compared whole: a settings page that moves a button acts from the next
// hook that reads the HUD, with nothing to tell the player.
void PlayerController::FollowScreenSize() {
    const int W = world().screen.width, H = world().screen.height;
    if (W == sizedW_ && H == sizedH_ && TouchLayout::Get() == laidOut_) return;
    sizedW_ = W;
    sizedH_ = H;
    healthBarheight = static_cast<float>(H / 24);
    maxHealthBarLength = static_cast<float>(W / 4);
    analogueSize = static_cast<float>(H / 5);
    miniAnalogueSize = analogueSize * 0.75f;
    ComputeButtonRects();
    SizeWeaponStyles();
    AdjustLengthHP();
    AdjustLengthMental();
}

void PlayerController::Update() {
    FollowScreenSize();
    // Development shortcuts, a hit and a fright of 10 each: only with --dev, since a desktop
    // player presses Space to jump and would lose health for it.
    if (DevelopmentKeys()) {
        if (engine::Input::GetKeyDown(engine::Key::Space)) {
            TakeDamage(10);
        } else if (engine::Input::GetKeyDown(engine::Key::H)) {
            TakeMentalDamage(10);
        }
    }
    AdjustLengthMental();
}

REFLECT_DERIVED(PlayerController, Entity,
                FIELDS(healthCol, mentalCol, healthScreenCol, postProcess, screenOver, whispers, maxMentalHealth,
                       cam, bodyAnim, handAnim, moveSpeed, upDownRange, leftClamp, rightClamp, xAngle, yAngle,
                       pressing, lookingAtMemento, aiming, crouching, currentGun, possibleGuns, gunsThatCanBeUsed,
                       changingWeapons, handAnims, skin, injury, aimingDownSight, zoomTexture, spawned),
                METHODS(TakeDamage, TakeMentalDamage, BoomBaby, Respawn, ReactToExplosion, Shoot, Reload, SwapAim, SwapCrouch, SetShootingAnim,
                        ChangeWeapon, SwapMemento, IsLooking, Swapsies, Die))
