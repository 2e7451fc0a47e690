// The player's two meters. Health is the Entity pool: every hit flashes the screen red and
// redraws the bar. Mental health is a static meter from 0 to 100 that explosions and grim
// sights lower and only the memento restores; below half of maxMentalHealth a full-screen
// overlay grows, whispers fade in and the rest of the sound fades down. Also the blast sound
// that explosions start, and the first steps of the player's death.

#include "game/player/player_controller.h"

#include "game/frontend/tween.h"
#include "game/progress/medals.h"
#include "game/progress/saved_data.h"

#include "engine/audio/audio_listener.h"
#include "engine/prefs/prefs.h"

namespace {

// The colour of a bar at a ratio r of full: green at full, dark red near empty. The blue
// channel is left as it is.
void SetBarColour(engine::Color& c, float r) {
    c.r = 0.8f - r;
    c.g = r - 0.5f;
    c.a = 1;
}

// A step toward `target` of at most `step`.
float StepToward(float value, float target, float step) {
    if (std::abs(target - value) <= step) return target;
    return value + (target > value ? step : -step);
}

}  // namespace

void PlayerController::TakeDamage(float dmg) {
    StartCoroutine(Injury());
    Entity::TakeDamage(dmg);
    AdjustLengthHP();
}

void PlayerController::TakeMentalDamage(float dmg) {
    // The upper bound is 100 whatever maxMentalHealth is.
    mentalHealth = engine::Clamp(mentalHealth - dmg, 0.0f, 100.0f);
}

void PlayerController::AdjustLengthHP() {
    const float r = health / maxHealth;
    healthBarLength = maxHealthBarLength * r;
    SetBarColour(healthCol, r);
}

void PlayerController::AdjustLengthMental() {
    const float m = mentalHealth, M = maxMentalHealth, r = m / M;
    const float step = engine::Time::deltaTime() * 0.25f;
    mentalHealthBarLength = maxHealthBarLength * r;
    SetBarColour(mentalCol, r);
    // Both targets are at or below 0 from half of the maximum up: nothing shows, nothing
    // whispers. The whisper volume is not clamped and drifts below 0 there; the audio layer
    // sounds any volume clamped to 0..1, so the master volume tops out at full.
    intensity = engine::Clamp(StepToward(intensity, 2 - m / (M * 0.25f), step), 0.0f, 2.0f);
    whispVolume = StepToward(whispVolume, m / (M * -0.5f) + 1, step);
    if (screenOver) screenOver->intensity = intensity;
    if (whispers) whispers->volume = whispVolume;
    engine::AudioListener::SetVolume(1 - 0.5f * whispVolume);
}

engine::Routine PlayerController::Injury() {
    // Every hit restarts the flash from clear: the previous fade-out is stopped.
    injuryOpac = 0;
    if (co.running()) co.Stop();
    StartCoroutine(FadeScreen(1, 0.1f));
    co_await engine::WaitSeconds(0.2f);
    co = StartCoroutine(FadeScreen(0, 0.8f));
}

engine::Routine PlayerController::FadeScreen(float goal, float speed) { co_await Tween(injuryOpac, goal, speed); }

void PlayerController::BoomBaby(bool endy) {
    if (!endy)
        StartCoroutine(VolumeChange(0.15f, 0.25f, false));
    else
        StartCoroutine(VolumeChange(0, 2, true));
}

engine::Routine PlayerController::VolumeChange(float goal, float speed, bool end) {
    auto* source = GetComponent<engine::AudioSource>();
    if (!source) co_return;
    source->SetEnabled(true);
    const float start = source->volume;
    // Unlike the tween, the frame time is added before the wait.
    for (float elapsed = 0; elapsed < speed;) {
        source->volume = engine::Lerp(start, goal, elapsed / speed);
        elapsed += engine::Time::deltaTime();
        co_await engine::NextFrame();
    }
    source->volume = goal;
    if (end) {
        source->SetEnabled(false);
        co_return;
    }
    co_await engine::WaitSeconds(6);
    StartCoroutine(VolumeChange(0, 2, true));
}

void PlayerController::Die() {
    if (dead) return;
    // The first death ever earns medal 4.
    Medals::Award(world(), Medals::kFifth);
    if (aiming || aimingDownSight) SwapAim();
    engine::Prefs::IncrementInt(SavedData::kDeaths, 1);
    ++deaths;
    dead = true;
    if (deathPrefab) {
        engine::GameObject* body = Instantiate(*deathPrefab, transform().position(), transform().rotation());
        if (auto* e = body ? body->GetComponent<Entity>() : nullptr) e->TakeDamage(1000);
    }
    if (cam && cam->childCount() > 0) cam->GetChild(0)->gameObject().SetActive(false);
    // The flight to the nearest squad rifleman and the respawn come with the death sequences.
}
