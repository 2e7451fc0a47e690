#include "game/bot/bot.h"

#include "game/ai/enemies.h"
#include "game/ai/turret.h"
#include "game/combat/gun.h"
#include "game/combat/medkit.h"
#include "game/frontend/fade.h"
#include "game/frontend/main_menu.h"
#include "game/mission/compass.h"
#include "game/mission/kill_objectives.h"
#include "game/mission/objective_objects.h"
#include "game/mission/phases.h"
#include "game/player/player_controller.h"

#include "engine/core/time.h"
#include "engine/nav/nav_mesh.h"
#include "engine/physics/physics.h"
#include "engine/platform/platform.h"
#include "engine/prefs/prefs.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <filesystem>

namespace {

using engine::Vec2;
using engine::Vec3;

constexpr float kPi = 3.14159265f;
// Beyond this the bot leaves an enemy alone; the riflemen fire from 30 m.
constexpr float kFightRange = 45;
// The gunners of a destruction objective are fought from as far as the places found for them.
constexpr float kGunnerRange = 100;
// A goal that the bot came no closer to for this long is walked around.
constexpr float kStall = 12;
// The whole game, menu to menu, takes about eight minutes; past this the bot gives up.
constexpr float kGiveUp = 1800;

float Deg(float r) { return r * 180 / kPi; }
float Wrap180(float a) {
    a = std::fmod(a + 180, 360);
    if (a < 0) a += 360;
    return a - 180;
}
float Flat(Vec3 v) { return std::sqrt(v.x * v.x + v.z * v.z); }
float Now() { return engine::Time::time(); }

// Heights on a target's collider, as fractions of its half height from its centre.
constexpr float kAimHeights[] = {0.8f, 0.65f, 0.45f, 0.2f, -0.1f, -0.35f, -0.6f};

Vec3 AimPoint(engine::GameObject& o, float height) {
    if (auto* c = o.GetComponentInChildren<engine::Collider>()) {
        const engine::Bounds b = c->bounds();
        return b.center + Vec3(0, b.extents.y * height, 0);
    }
    return o.transform().position() + Vec3(0, 1.0f + 0.8f * height, 0);
}

[[maybe_unused]] const bool kRegistered = engine::platform::RegisterGameStarter([](engine::World& world) {
    engine::platform::BotRequest request = engine::platform::RequestedBot();
    if (!request.on) return;
    auto bot = std::make_shared<Bot>(world, request.shotsDir);
    world.AddSubsystem(bot);
    world.MakeCurrent();
    engine::Input::SetTouchSource(bot.get());
});

}  // namespace

Bot::Bot(engine::World& world, std::string shotsDir) : world_(world), shotsDir_(std::move(shotsDir)) {
    realStart_ = std::chrono::steady_clock::now();
    trace_ = std::getenv("LANDFALL_BOT_TRACE") != nullptr;
    again_ = std::getenv("LANDFALL_BOT_AGAIN") != nullptr;
    // Its lines are progress: each reaches a pipe or a file as it is written.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    if (!shotsDir_.empty()) std::filesystem::create_directories(shotsDir_);
}

Bot::Finger& Bot::F(int id) { return fingers_[id - kStickFinger]; }

void Bot::Down(int id, Vec2 p) {
    F(id) = {true, p};
    out_->push_back({engine::TouchEvent::Type::Down, id, p});
}
void Bot::Move(int id, Vec2 p) {
    if (!F(id).down || F(id).at == p) return;
    F(id).at = p;
    out_->push_back({engine::TouchEvent::Type::Move, id, p});
}
void Bot::Up(int id, Vec2 p) {
    if (!F(id).down) return;
    F(id).down = false;
    out_->push_back({engine::TouchEvent::Type::Up, id, p});
}

void Bot::LiftAll() {
    // Lifted off the screen's edge, where a lift presses nothing and stops nothing.
    for (int id = kStickFinger; id <= kTapFinger; ++id) Up(id, {-1000, -1000});
    lookPlayer_ = stickPlayer_ = nullptr;
}

bool Bot::Tap(Vec2 p, float spacing) {
    // A HUD rectangle not laid out yet is all zeros: its middle would be the pause button's.
    if (p.x <= 0 || p.y >= world_.screen.height) return false;
    if (F(kTapFinger).down || engine::Time::unscaledTime() - lastTap_ < spacing) return false;
    lastTap_ = engine::Time::unscaledTime();
    Down(kTapFinger, p);
    lifting_.push_back(kTapFinger);
    // A finger going down on the look side (the memento, the sights) takes the player's look
    // over, and its lift leaves the look with no finger: a look finger held through the tap
    // would drag and turn nothing (it stayed so for minutes after the memento went up), so it
    // is lifted and put down again.
    if (F(kLookFinger).down) lookPlayer_ = nullptr;
    return true;
}

float Bot::Next01() {
    rng_ = rng_ * 1664525u + 1013904223u;
    return static_cast<float>(rng_ >> 8) / static_cast<float>(1u << 24);
}

void Bot::Touches(std::vector<engine::TouchEvent>& out) {
    out_ = &out;
    for (int id : lifting_) Up(id, F(id).at);
    lifting_.clear();
    if (finished_) return;

    const std::string& scene = world_.scenes.activeSceneName();
    if (scene != scene_) {
        std::printf("bot: scene %s at %.1f s\n", scene.c_str(), Now());
        scene_ = scene;
        LiftAll();
    }
    // The mission's end is written under a black screen, just before the menu is loaded: the
    // store is read only then (a read every frame was a fortieth of the bot's run).
    if (scene == "Omaha" && Fade::alphaVal > 0.5f && engine::Prefs::GetString("Finished") == "True")
        sawFinished_ = true;
    if (again_ && Now() - lastClock_ >= 60) {
        // Progress for a long run: game time against real time.
        lastClock_ = Now();
        const double real = std::chrono::duration<double>(std::chrono::steady_clock::now() - realStart_).count();
        std::printf("bot: clock: %.0f s of game time, %.1f s real\n", Now(), real);
    }
    if (Now() - roundStart_ > kGiveUp) {
        std::printf("bot: gave up after %.0f s of game time in phase %d\n", Now(), Phases::phase);
        finished_ = true;
        world_.RequestQuit();
        return;
    }
    if (scene == "Main Menu")
        PlayMenu();
    else if (scene == "Omaha")
        PlayMission();
    out_ = nullptr;
}

void Bot::PlayMenu() {
    if (sawMission_ && sawFinished_ && !engine::Prefs::HasKey("Finished")) {
        // The closing sequence has wiped the store and loaded the ordinary menu.
        if (finishAt_ < 0) {
            finishAt_ = Now() + 1;
            Shot("menu again");
        }
        if (Now() >= finishAt_) Finish();
        return;
    }
    if (sawMission_) return;  // the closing sequence plays by itself
    auto* menu = world_.FindObjectOfType<MainMenu>();
    if (!menu || menu->starting || menu->loading || menu->showingOptions || menu->showingMedals) return;
    if (menu->guiFade < 0.9f || Fade::alphaVal > 0.01f) return;
    const int W = world_.screen.width, H = world_.screen.height;
    // The first of the main page's buttons, Play, in the middle of the screen.
    if (Tap({W * 0.5f, H * (748.0f / 1080.0f)}, 2)) {
        if (lastPhase_ < 0) Shot("menu");
        lastPhase_ = -2;
    }
}

void Bot::Finish() {
    const double real = std::chrono::duration<double>(std::chrono::steady_clock::now() - realStart_).count();
    std::printf("bot: finished: %.1f s of game time, %.1f s real, %.1f times real time, %d deaths\n", Now(), real,
                real > 0 ? Now() / real : 0.0, deaths_);
    std::fflush(stdout);
    if (!again_) {
        finished_ = true;
        world_.RequestQuit();
        return;
    }
    // Once more from the menu: the closing sequence has cleared the store, so Play starts anew.
    sawMission_ = sawFinished_ = false;
    finishAt_ = -1;
    lastPhase_ = -1;
    lastConversation_ = nullptr;
    goalObject_ = standoffFor_ = nullptr;
    roundStart_ = Now();
}

void Bot::Shot(const std::string& what) {
    std::printf("bot: %s at %.1f s\n", what.c_str(), Now());
    if (shotsDir_.empty()) return;
    char name[32];
    std::snprintf(name, sizeof name, "%02d_", shots_++);
    std::string file = name;
    for (char c : what) file += (std::isalnum(static_cast<unsigned char>(c)) ? c : '_');
    engine::platform::CaptureScreenshot(shotsDir_ + "/" + file + ".png");
}

void Bot::PlayMission() {
    sawMission_ = true;
    if (missionStart_ < 0) missionStart_ = Now();
    const int W = world_.screen.width, H = world_.screen.height;

    if (trace_ && engine::Time::unscaledTime() - lastState_ > 5) {
        lastState_ = engine::Time::unscaledTime();
        PlayerController* p = world_.FindObjectOfType<PlayerController>();
        const bool alive = p && p->isActiveAndEnabled() && !p->dead;
        auto* compass = world_.FindObjectOfType<Compass>();
        std::printf("bot: state: %.1f s (%.1f real) scale %.2f player %d alive %d fade %.2f speed %.1f memento %d mind %.0f "
                    "wading %d enemy %s compass %s\n",
                    Now(), engine::Time::unscaledTime(), engine::Time::timeScale(), p != nullptr, alive, Fade::alphaVal, p ? p->moveSpeed : 0.0f, p && p->lookingAtMemento,
                    PlayerController::mentalHealth, p && p->handAnim && p->handAnim->GetBool("InWater"),
                    enemy_ ? enemy_->name().c_str() : "-", compass && compass->target ? compass->target->gameObject().name().c_str() : "-");
    }
    // A conversation waits for its continue button.
    for (auto* point : world_.FindObjectsOfType<ObjectiveObjects>()) {
        if (!point->showing) continue;
        StopWalking();
        Up(kLookFinger, {-1000, -1000});
        Up(kFireFinger, {-1000, -1000});
        lookPlayer_ = nullptr;
        if (Fade::alphaVal > 0.01f) return;  // the dip to black takes presses
        if (lastConversation_ != point) {
            lastConversation_ = point;
            Shot("talk " + point->gameObject().name());
            return;  // the picture first, the tap on the next frame
        }
        engine::Rect b = ObjectiveObjects::ButtonRect(W, H);
        Tap({b.x + b.width / 2, H - (b.y + b.height / 2)}, 1.5f);
        return;
    }
    if (Phases::phase != lastPhase_ && Fade::alphaVal < 0.05f) {  // the picture once the screen is clear
        lastPhase_ = Phases::phase;
        Shot("phase " + std::to_string(Phases::phase));
    }

    PlayerController* p = world_.FindObjectOfType<PlayerController>();
    const bool alive = p && p->isActiveAndEnabled() && !p->dead;
    if (wasDead_ != (p && p->dead)) {
        wasDead_ = p && p->dead;
        if (wasDead_) {
            ++deaths_;
            diedAt_ = Now();
            std::printf("bot: died at %.1f s\n", Now());
        }
    }
    if (wasDead_ && Now() - diedAt_ > 45) {
        // The carry to a squad rifleman takes seconds, or waits until the landing craft puts the
        // squad ashore (up to its 30 s run in with a fresh game, 2 s with a resumed one): with
        // none left the player stays dead, and the way on is a fresh start, which resumes at
        // the stored phase.
        std::printf("bot: gave up after %.0f s of game time in phase %d: no squad rifleman left\n", Now(),
                    Phases::phase);
        finished_ = true;
        world_.RequestQuit();
        return;
    }
    if (!alive || Fade::alphaVal > 0.9f || p->moveSpeed <= 0) {
        if (trace_ && Now() - lastTrace_ > 3) {
            lastTrace_ = Now();
            std::printf("bot: waiting: player %d alive %d fade %.2f moveSpeed %.1f\n", p != nullptr, alive,
                        Fade::alphaVal, p ? p->moveSpeed : 0.0f);
        }
        LiftAll();
        return;
    }
    // A fresh player object takes up only fingers that go down after it exists.
    if (stickPlayer_ != p) {
        if (F(kStickFinger).down) {
            Up(kStickFinger, {-1000, -1000});
            return;
        }
    }
    if (lookPlayer_ != p && F(kLookFinger).down) {
        Up(kLookFinger, {-1000, -1000});
        return;
    }

    // The memento: raised when the mind runs low and held up until it is whole again, then
    // lowered. It does nothing while wading, so there the bot walks on.
    engine::Rect m = p->mementoButton();
    const Vec2 memento{m.x + m.width / 2, H - (m.y + m.height / 2)};
    const bool wading = p->handAnim && p->handAnim->GetBool("InWater");
    if (!wading && !F(kFireFinger).down) {
        // Held up for at most 30 s: under fire the mind may not climb back, and the bot would
        // stand there for ever; then not raised again for a while.
        if (p->lookingAtMemento && (PlayerController::mentalHealth >= 95 || Now() - mementoSince_ > 30)) {
            if (Tap(memento, 1)) mementoRest_ = Now() + 30;
        } else if (p->lookingAtMemento || (PlayerController::mentalHealth < 12 && Now() >= mementoRest_)) {
            if (!p->lookingAtMemento && !F(kTapFinger).down) mementoSince_ = Now();
            StopWalking();
            if (!p->lookingAtMemento && Tap(memento, 1) && trace_)
                std::printf("bot: memento raised at %.1f s, mind %.0f\n", Now(), PlayerController::mentalHealth);
            return;
        }
    }

    const Vec3 at = p->transform().position();
    const Vec3 eye = p->cam ? p->cam->position() : at + Vec3(0, 1.6f, 0);

    // Fight what is in reach and in sight.
    if (Now() - enemyTime_ > 0.25f) {
        enemyTime_ = Now();
        engine::GameObject* e = ChooseEnemy(*p);
        if (e != enemy_.get()) enemySince_ = Now();
        // One that a long while of bursts did not bring down is behind something the bot
        // cannot see: left alone for a while, and found from elsewhere.
        if (e && Now() - enemySince_ > 12) {
            ignored_.push_back({engine::Ref<engine::GameObject>(e), Now() + 25});
            e = nullptr;
            detourUntil_ = 0;
            bestSince_ = Now() - kStall - 1;
        }
        enemy_ = e ? engine::Ref<engine::GameObject>(e) : engine::Ref<engine::GameObject>();
    }
    if (enemy_) {
        if (trace_ && Now() - lastTrace_ > 3) {
            lastTrace_ = Now();
            Vec3 d = aim_ - eye;
            std::printf("bot: fighting %s at %.1f m: yaw %.0f/%.0f pitch %.0f/%.0f fire %d ammo %d aiming %d sens %.0f "
                        "look %d\n",
                        enemy_->name().c_str(), glm::length(d), p->xAngle, Deg(std::atan2(d.x, d.z)), p->yAngle,
                        -Deg(std::atan2(d.y, Flat(d))), F(kFireFinger).down,
                        p->currentGun ? p->currentGun->currentAmmoInMag : -1, p->aiming,
                        PlayerController::aimSensitivity, F(kLookFinger).down);
        }
        Vec3 seen;
        if (Visible(eye, *enemy_, seen)) aim_ = seen;
        Vec3 to = aim_ - eye;
        float yaw = Deg(std::atan2(to.x, to.z));
        float pitch = -Deg(std::atan2(to.y, Flat(to)));
        StopWalking();
        engine::Rect fr = p->attackButton();
        Vec2 fire{fr.x + fr.width / 2, H - (fr.y + fr.height / 2)};
        if (F(kFireFinger).down) {
            // The fire finger took the look: hold still until the burst is over.
            if (Now() >= fireUntil_) {
                Up(kFireFinger, fire);  // a lift in the right half stops firing
                fireRest_ = Now() + 0.3f;
                lookPlayer_ = nullptr;
            }
            return;
        }
        if (lookPlayer_ != p && F(kLookFinger).down) {
            Up(kLookFinger, {-1000, -1000});
            return;
        }
        // An empty magazine: the sights (the scope) lowered, since the reload waits for
        // that, until the hands have refilled it.
        if (p->currentGun && p->currentGun->currentAmmoInMag == 0) {
            if (F(kLookFinger).down) {
                Up(kLookFinger, {-1000, -1000});
                lookPlayer_ = nullptr;
            } else if (p->aiming) {
                engine::Rect ar = p->aimButton();
                Tap({ar.x + ar.width / 2, H - (ar.y + ar.height / 2)}, 0.5f);
            }
            return;
        }
        // Down the sights (or through the scope): the rounds go without spread.
        if (!p->aiming && !F(kLookFinger).down) {
            engine::Rect ar = p->aimButton();
            Tap({ar.x + ar.width / 2, H - (ar.y + ar.height / 2)}, 0.5f);
            return;
        }
        // On him to a fraction of the gun's spread, so that a burst is not wasted on cover.
        // Far off, what shows of a gunner through a slit is a few centimetres: a finer aim.
        const float tolerance = glm::length(to) > 30 ? 0.05f : 0.1f;
        if (LookAt(*p, yaw, pitch, tolerance) && Now() >= fireRest_ && fr.width > 0) {
            Up(kLookFinger, {-1000, -1000});
            Down(kFireFinger, fire);
            fireUntil_ = Now() + 0.7f;
        }
        return;
    }
    if (F(kFireFinger).down) {
        engine::Rect fr = p->attackButton();
        Up(kFireFinger, {fr.x + fr.width / 2, H - (fr.y + fr.height / 2)});
        lookPlayer_ = nullptr;
        return;
    }

    // The sights lowered again for walking, once no enemy has shown for a while.
    if (p->aiming && Now() - enemySince_ > 3 && !F(kLookFinger).down) {
        engine::Rect ar = p->aimButton();
        if (Tap({ar.x + ar.width / 2, H - (ar.y + ar.height / 2)}, 0.5f)) return;
    }
    // Where to go: a medkit when hurt, else where the compass points.
    bool pickup = false, gunner = false;
    Vec3 goal = ChoosePickup(*p, pickup);
    const void* goalObject = nullptr;
    if (!pickup) {
        auto* compass = world_.FindObjectOfType<Compass>();
        engine::Transform* target = compass && compass->target ? compass->target.get() : nullptr;
        if (target) {
            // A destruction objective: walk toward what is left of it.
            if (auto* k = target->gameObject().GetComponent<KillObjectives>()) {
                for (auto& o : k->objectsToBeDestroyed)
                    if (o && o->activeInHierarchy()) {
                        target = &o->transform();
                        break;
                    }
            }
            goal = target->position();
            // A gunner is fought from a place on the ground where he shows: around a nest,
            // in front of a bunker's slit. The places are tried nearest first, the next one
            // each time one shows him not after all or cannot be reached.
            if (target->parent())
                if (auto* turret = target->parent()->gameObject().GetComponent<Turret>()) {
                    if (standoffFor_ != target) {
                        standoffFor_ = target;
                        FindStandoffs(*p, target->gameObject(), turret->playerIsTarget ? turret->attackRange : 0);
                    }
                    if (!standoffs_.empty()) goal = standoffs_[standoff_ % standoffs_.size()];
                    gunner = true;
                }
            goalObject = target;
        } else {
            StopWalking();
            LookAt(*p, p->xAngle + 30, 0, 1);  // look around for the next point
            return;
        }
    }
    if (goalObject != goalObject_) {
        goalObject_ = goalObject;
        goalSince_ = bestSince_ = Now();
        bestDistance_ = 1e9f;
        path_.clear();
        standoff_ = 0;
    }
    if (gunner && Flat(goal - at) < 1.5f && Now() - bestSince_ > 2) {
        // Here and he is not in sight: the next place around him.
        ++standoff_;
        bestSince_ = Now();
        bestDistance_ = 1e9f;
        path_.clear();
        return;
    }
    const float distance = Flat(goal - at);
    if (trace_ && Now() - lastTrace_ > 3) {
        lastTrace_ = Now();
        std::printf("bot: phase %d at (%.1f %.1f %.1f) yaw %.0f, to %s (%.1f %.1f %.1f) %.1f m, health %.0f mind %.0f\n",
                    Phases::phase, at.x, at.y, at.z, p->xAngle,
                    goalObject ? static_cast<const engine::Transform*>(goalObject)->gameObject().name().c_str() : "pickup",
                    goal.x, goal.y, goal.z, distance, p->health, PlayerController::mentalHealth);
    }
    if (distance < bestDistance_ - 0.5f) {
        bestDistance_ = distance;
        bestSince_ = Now();
    }
    if (gunner && Now() - bestSince_ > kStall) {
        ++standoff_;
        bestSince_ = Now();
        bestDistance_ = 1e9f;
        path_.clear();
    }
    if (Now() - bestSince_ > kStall && Now() >= detourUntil_) {
        // Stuck: a few seconds in a random direction, then a fresh path.
        float a = Next01() * 2 * kPi;
        detour_ = {std::sin(a), 0, std::cos(a)};
        detourUntil_ = Now() + 2 + Next01() * 2;
        bestSince_ = detourUntil_;
        bestDistance_ = 1e9f;
        path_.clear();
        std::printf("bot: stalled on the way to %s, walking around\n",
                    goalObject ? static_cast<const engine::Transform*>(goalObject)->gameObject().name().c_str()
                               : "a pickup");
    }
    Vec3 dir = Now() < detourUntil_ ? detour_ : NextCorner(at, goal) - at;
    dir.y = 0;
    if (Flat(dir) < 0.05f) dir = goal - at;
    float yaw = Deg(std::atan2(dir.x, dir.z));
    LookAt(*p, yaw, 0, 3);
    Walk(*p, dir, 1);
}

bool Bot::LookAt(PlayerController& p, float yaw, float pitch, float tolerance) {
    const int W = world_.screen.width, H = world_.screen.height;
    const float yawError = Wrap180(yaw - p.xAngle), pitchError = pitch - p.yAngle;
    const bool onTarget = std::fabs(yawError) < tolerance && std::fabs(pitchError) < tolerance;
    Finger& f = F(kLookFinger);
    if (!f.down) {
        if (onTarget) return true;
        // Down in the open middle of the right half, clear of the HUD's column of buttons;
        // in the left half if the player moved the stick's area over there.
        lookAnchor_ = {W * 0.68f, H * 0.55f};
        if (InStickArea(p, lookAnchor_)) lookAnchor_.x = W - lookAnchor_.x;
        anchorYaw_ = p.xAngle;
        anchorPitch_ = p.yAngle;
        Down(kLookFinger, lookAnchor_);
        lookPlayer_ = &p;
        lookSettle_ = 2;
        return false;
    }
    if (lookSettle_ > 0) {
        --lookSettle_;
        return false;
    }
    // A thumb swipes at most about a quarter turn a second... and a little faster up close.
    const float sens = PlayerController::aimSensitivity;
    if (sens <= 0) return false;  // the view is held (a fall, a scripted scene)
    // No further in a frame than a tenth of the screen's width, so that a slow look (a
    // scope's) still fits in the room the drag has.
    const float step = std::min(360 * engine::Time::deltaTime(), 0.1f * sens);
    float wantYaw = Wrap180(p.xAngle - anchorYaw_) + std::clamp(yawError, -step, step);
    float wantPitch = (p.yAngle - anchorPitch_) + std::clamp(pitchError, -step, step);
    Vec2 to{lookAnchor_.x + wantYaw * W / sens, lookAnchor_.y - wantPitch * H / (sens * 0.5f)};
    if (to.x < lookAnchor_.x - W * 0.16f || to.x > lookAnchor_.x + W * 0.3f || to.x < W * 0.02f ||
        to.x > W * 0.98f || to.y < H * 0.05f || to.y > H * 0.95f || InStickArea(p, to)) {
        Up(kLookFinger, {-1000, -1000});  // out of room: down again at the anchor next frame
        return false;
    }
    Move(kLookFinger, to);
    return onTarget;
}

void Bot::Walk(PlayerController& p, Vec3 dir, float speed) {
    const int H = world_.screen.height;
    Finger& f = F(kStickFinger);
    if (!f.down) {
        // Where the player's layout has the stick (a fifth across and three tenths up unless
        // moved); a fresh player object whose HUD is not laid out yet has the usual place.
        stickCentre_ = p.stickArea().width > 0 ? p.StickPoint() : Vec2{world_.screen.width * 0.2f, H * 0.3f};
        Down(kStickFinger, stickCentre_);
        stickPlayer_ = &p;
        return;
    }
    // The stick in the body's own frame: right and forward.
    const float a = std::atan2(dir.x, dir.z) - p.xAngle * kPi / 180;
    const float reach = H / 10.0f - 1;
    Vec2 d{std::sin(a), std::cos(a)};
    const float big = std::max(std::fabs(d.x), std::fabs(d.y));
    d = d / big * speed;  // the square knob: full deflection on the larger axis
    if (d.x > 0.999f && std::fabs(d.y) > 0.999f) d.x = 0.99f;  // the corner walks slower
    Move(kStickFinger, stickCentre_ + d * reach);
}

bool Bot::InStickArea(const PlayerController& p, Vec2 touch) const {
    // The area is a GUI rectangle (top-left origin); touches have theirs at the bottom left.
    const engine::Rect& a = p.stickArea();
    const float y = static_cast<float>(world_.screen.height) - touch.y;
    return touch.x >= a.x && touch.x <= a.x + a.width && y >= a.y && y <= a.y + a.height;
}

void Bot::StopWalking() { Up(kStickFinger, {-1000, -1000}); }

Vec3 Bot::NextCorner(Vec3 from, Vec3 goal) {
    if (path_.empty() || Now() - pathTime_ > 2 || Flat(goal - pathGoal_) > 1) {
        pathTime_ = Now();
        pathGoal_ = goal;
        path_.clear();
        Vec3 a, b;
        if (engine::NavMesh::SamplePosition(from, a, 4) && engine::NavMesh::SamplePosition(goal, b, 6))
            engine::NavMesh::CalculatePath(a, b, path_);
        if (path_.empty()) path_.push_back(goal);
    }
    while (path_.size() > 1 && Flat(path_.front() - from) < 1.2f) path_.erase(path_.begin());
    return path_.front();
}

void Bot::FindStandoffs(PlayerController& p, engine::GameObject& gunner, float gunReach) {
    standoffs_.clear();
    const Vec3 at = p.transform().position();
    const Vec3 eye = p.cam ? p.cam->position() : at + Vec3(0, 1.6f, 0);
    Vec3 ground;
    const float eyeHeight = engine::NavMesh::SamplePosition(at, ground, 4) ? eye.y - ground.y : 1.6f;
    const Vec3 centre = gunner.transform().position();
    const bool sweepsPlayer = gunReach > 0;
    std::vector<std::pair<float, Vec3>> found;
    for (float r : {9.0f, 15.0f, 22.0f, 30.0f, 40.0f, 52.0f, 86.0f, 92.0f, 98.0f})
        for (int i = 0; i < 16; ++i) {
            // Past the rifle's reach only for a gun that sweeps the player: there the scope
            // reaches him and his gun does not reach the bot.
            if (r > 60 && !sweepsPlayer) continue;
            const float a = static_cast<float>(i) * kPi / 8;
            // The ground below or above the point at the gunner's height, then the walkable
            // place nearest it.
            Vec3 place = centre + Vec3(std::sin(a), 0, std::cos(a)) * r;
            engine::RaycastHit below;
            if (engine::Physics::Raycast(place + Vec3(0, 40, 0), Vec3(0, -1, 0), &below, 80)) place = below.point;
            if (!engine::NavMesh::SamplePosition(place, place, 3)) continue;
            Vec3 aim;
            if (!Visible(place + Vec3(0, eyeHeight, 0), gunner, aim)) continue;
            // Nearer the bot first; a nest's gunner from close by; a bunker's gun that sweeps
            // the player from out of its reach first, then from as far off as he shows (the
            // scope has no spread).
            const float d = glm::length(place + Vec3(0, eyeHeight, 0) - centre);
            const float outOfReach = sweepsPlayer && d > gunReach + 3 ? -1000.0f : 0.0f;
            found.push_back({outOfReach + Flat(place - at) + (sweepsPlayer ? -r : r), place});
        }
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& f : found) standoffs_.push_back(f.second);
    if (trace_) {
        std::printf("bot: %zu places in sight of %s", standoffs_.size(), gunner.path().c_str());
        if (!standoffs_.empty())
            std::printf(", first (%.1f %.1f %.1f) %.1f m off", standoffs_[0].x, standoffs_[0].y, standoffs_[0].z,
                        glm::length(standoffs_[0] - centre));
        std::printf("\n");
    }
}

bool Bot::Visible(Vec3 eye, engine::GameObject& target, Vec3& aim) const {
    // Points over the target's collider, up and down and to either side as seen from `eye`;
    // the ones the eye's ray meets the target's own collider at (a gun or a sandbag in front
    // of him takes the rounds) are in sight. The aim is the one of those nearest their middle,
    // so that it stays on what cover leaves open: beside a gun's receiver, over the bags.
    Vec3 side = glm::cross(Vec3(0, 1, 0), target.transform().position() - eye);
    side = Flat(side) > 0.01f ? side / Flat(side) : Vec3(1, 0, 0);
    float halfWidth = 0.3f;
    if (auto* c = target.GetComponentInChildren<engine::Collider>())
        halfWidth = std::min(c->bounds().extents.x, c->bounds().extents.z);
    Vec3 seenPoints[std::size(kAimHeights) * 3];
    size_t seen = 0;
    for (float h : kAimHeights)
        for (float across : {0.0f, 0.6f, -0.6f}) {
            const Vec3 point = AimPoint(target, h) + side * (across * halfWidth);
            const Vec3 to = point - eye;
            const float d = glm::length(to);
            bool inSight = d < 0.01f;
            engine::RaycastHit hit;
            if (!inSight) {
                // Past the point by a little, so that the target's own collider is what it meets.
                inSight = !engine::Physics::Raycast(eye, to / d, &hit, d + 0.5f);
                for (engine::Transform* t = inSight ? nullptr : hit.transform(); t; t = t->parent())
                    if (&t->gameObject() == &target) inSight = true;
            }
            if (inSight) seenPoints[seen++] = point;
        }
    if (seen == 0) return false;
    Vec3 middle{0};
    for (size_t i = 0; i < seen; ++i) middle += seenPoints[i] / static_cast<float>(seen);
    aim = seenPoints[0];
    for (size_t i = 1; i < seen; ++i)
        if (glm::length(seenPoints[i] - middle) < glm::length(aim - middle)) aim = seenPoints[i];
    return true;
}

engine::GameObject* Bot::ChooseEnemy(PlayerController& p) {
    const Vec3 eye = p.cam ? p.cam->position() : p.transform().position() + Vec3(0, 1.6f, 0);
    engine::GameObject* best = nullptr;
    float bestD = kGunnerRange;
    std::erase_if(ignored_, [](const auto& i) { return !i.first || Now() > i.second; });
    // Gunners count only while the compass's destruction objective lists them: one killed at
    // any other time is replaced within 20 s, and the bot would stand in his gun's fire for
    // ever. The listed ones are fought from the places found in sight of them, out to 60 m.
    std::vector<const engine::GameObject*> listed;
    auto* compass = world_.FindObjectOfType<Compass>();
    if (compass && compass->target)
        if (auto* k = compass->target->gameObject().GetComponent<KillObjectives>())
            for (auto& o : k->objectsToBeDestroyed)
                if (o) listed.push_back(o.get());
    auto consider = [&](engine::GameObject& o, float range) {
        for (const auto& i : ignored_)
            if (i.first.get() == &o) return;
        float d = glm::length(o.transform().position() - eye);
        Vec3 aim;
        if (d < std::min(bestD, range) && Visible(eye, o, aim)) best = &o, bestD = d, aim_ = aim;
    };
    for (auto* e : world_.FindObjectsOfType<Enemies>())
        if (!e->dead) consider(e->gameObject(), kFightRange);
    for (auto* t : world_.FindObjectsOfType<Turret>())
        if (t->user && t->user->activeInHierarchy() &&
            std::find(listed.begin(), listed.end(), t->user.get()) != listed.end()) {
            auto* crew = t->user->GetComponent<Entity>();
            if (!crew || !crew->dead) consider(*t->user, kGunnerRange);
        }
    return best;
}

Vec3 Bot::ChoosePickup(PlayerController& p, bool& found) {
    found = false;
    if (p.health > p.maxHealth * 0.5f) return {};
    Vec3 at = p.transform().position(), best{0};
    // Near ones below half health; badly hurt, far enough to walk back to the last one passed
    // (the kits stand at the shingle, the draw mouth and the aid station).
    float bestD = p.health > p.maxHealth * 0.3f ? 40.0f : 120.0f;
    for (auto* kit : world_.FindObjectsOfType<medkit>()) {
        float d = glm::length(kit->transform().position() - at);
        if (d < bestD) best = kit->transform().position(), bestD = d, found = true;
    }
    return best;
}
