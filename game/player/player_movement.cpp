// Every physics step: the touches claim the virtual stick (the left half, or where the
// player's touch layout put the stick's area) and the look drag (the rest of the screen); the
// stick walks the body in its own horizontal plane and the drag turns the
// body (yaw) and the camera (pitch).

#include "game/player/player_controller.h"

#include "game/frontend/user_settings.h"

#include "engine/input/input.h"
#include "engine/physics/character_controller.h"

#include <cmath>

namespace {

constexpr int kNoFinger = 20;
constexpr float kOffScreen = -500;
// Stick deflections up to this share of the base's half size give no speed.
constexpr float kDeadZone = 0.2f;
constexpr float kDownwardPull = -8.4f;
// Full deflection on both axes at once moves at this share of the per-axis speeds.
constexpr float kCornerFactor = 0.7f;

float OutsideDeadZone(float percent, float speed) {
    return percent < -kDeadZone || percent > kDeadZone ? percent * speed : 0;
}

}  // namespace

void PlayerController::FixedUpdate() {
    if (dead) return;
    FollowScreenSize();
    TrackTouches(world().screen.width, world().screen.height);
    Walk();
    Turn();
    if (shooting && !handAnim && currentGun) currentGun->Shoot();
    if (handAnim && handAnim->currentStateName() == "LookingAtMemento")
        TakeMentalDamage(-10 * engine::Time::fixedDeltaTime());
}

void PlayerController::TrackTouches(int W, int H) {
    using engine::TouchPhase;
    for (const engine::Touch& t : engine::Input::touches()) {
        const float x = t.position.x, y = t.position.y;
        // Untouched, the stick's area is the left half and these read x < W ÷ 2 and x > W ÷ 2;
        // a button the player put in the area is a button, not the stick.
        const bool lookSide = OutsideStickArea(t.position, H);
        const bool stickSide = InStickArea(t.position, H) && !OnButton(t.position, H);
        if (t.phase == TouchPhase::Began && lookSide) {
            lookFinger = t.fingerId;
            firstPointAim = {x, y, 0};
            xAngTemp = xAngle;
            yAngTemp = yAngle;
        }
        if (t.phase == TouchPhase::Moved && t.fingerId == lookFinger && lookSide) {
            // A drag across the whole width turns by aimSensitivity degrees, across the whole
            // height it pitches by half that; dragging up looks up.
            xAngle = xAngTemp + (x - firstPointAim.x) * aimSensitivity / static_cast<float>(W);
            yAngle = yAngTemp + (y - firstPointAim.y) * (aimSensitivity * -0.5f) / static_cast<float>(H) *
                                 (UserSettings::Get().invertLook ? -1.0f : 1.0f);
        }
        if (t.phase == TouchPhase::Began && stickSide) {
            moveFinger = t.fingerId;
            firstPointMove = {x, y, 0};
            xMovePosTemp = x;
            yMovePosTemp = static_cast<float>(H) - y;
        }
        if (t.fingerId == moveFinger && xMovePosTemp > 0) {
            // The knob follows the finger but stays inside the base's square.
            const float h = analogueSize * 0.5f;
            const float dx = x - firstPointMove.x, dy = y - firstPointMove.y;
            xMovePos = engine::Clamp(xMovePosTemp + dx, xMovePosTemp - h, xMovePosTemp + h);
            yMovePos = engine::Clamp(yMovePosTemp - dy, yMovePosTemp - h, yMovePosTemp + h);
            xMovPercent = (xMovePos - xMovePosTemp) / h;
            yMovePercent = (yMovePosTemp - yMovePos) / h;
            sideSpeed = OutsideDeadZone(xMovPercent, moveSpeed);
            forwardSpeed = OutsideDeadZone(yMovePercent, moveSpeed);
        }
        if (t.phase == TouchPhase::Ended && t.fingerId == moveFinger) {
            forwardSpeed = sideSpeed = 0;
            moveFinger = kNoFinger;
            xMovePos = yMovePos = xMovePosTemp = yMovePosTemp = kOffScreen;
        }
        // Only Ended frees a finger: a Canceled touch keeps its slot.
        if (t.phase == TouchPhase::Ended && t.fingerId == lookFinger) lookFinger = kNoFinger;
    }
}

void PlayerController::Walk() {
    auto* mover = GetComponent<engine::CharacterController>();
    if (!mover) return;
    motion = transform().rotation() * engine::Vec3(sideSpeed, kDownwardPull, forwardSpeed);
    if (std::fabs(xMovPercent) == 1 && std::fabs(yMovePercent) == 1) motion *= kCornerFactor;
    mover->Move(motion * engine::Time::fixedDeltaTime());
    if (handsControllerName() == "DefaultController")
        handAnim->SetFloat("MoveSpeed", std::sqrt(motion.x * motion.x + motion.z * motion.z));
}

void PlayerController::Turn() {
    if (leftClamp < 0 && rightClamp > 0) xAngle = engine::Clamp(xAngle, leftClamp, rightClamp);
    // On the landing craft the body is its child and turns relative to it.
    if (transform().parent())
        transform().SetLocalRotation(engine::Euler(0, xAngle, 0));
    else
        transform().SetRotation(engine::Euler(0, xAngle, 0));
    yAngle = engine::Clamp(yAngle, -upDownRange, upDownRange);
    if (cam) cam->SetLocalRotation(engine::Euler(yAngle, 0, 0));
}
