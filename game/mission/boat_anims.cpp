#include "game/mission/boat_anims.h"

#include "game/ai/allies.h"
#include "game/ambient/random_spawner.h"
#include "game/frontend/music.h"
#include "game/mission/phases.h"
#include "game/player/player_controller.h"

namespace {
// The seconds between arrival and the hit, and between the hit and the swap of objects.
constexpr float kHitAfterArrival = 2;
constexpr float kSwapAfterHit = 2;
// Music::ChangeMusic with an index above 9 fades the music out and starts nothing.
constexpr int kSilence = 10;
}  // namespace

void BoatAnims::Start() {
    StartCoroutine(Move());
    // A resumed phase has already placed the player ashore: no hit.
    if (Phases::phase <= 0) Invoke("Explosion", travelTime + kHitAfterArrival);
    Invoke("ActivateTroops", travelTime);
}

engine::Routine BoatAnims::Move() {
    // The first frame puts the craft at `start`, wherever the scene had it.
    for (float elapsed = 0; elapsed < travelTime;) {
        transform().SetPosition(engine::Lerp(start, end, elapsed / travelTime));
        elapsed += engine::Time::deltaTime();
        co_await engine::NextFrame();
    }
    transform().SetPosition(end);
    StartCoroutine(RotateRamps());
}

engine::Routine BoatAnims::RotateRamps() {
    for (float elapsed = 0; elapsed < rotateTime;) {
        const float t = engine::Clamp01(elapsed / rotateTime);
        for (auto& ramp : ramps)
            if (ramp) ramp->SetEulerAngles({kRampDown.x * t, kRampDown.y, kRampDown.z});
        elapsed += engine::Time::deltaTime();
        co_await engine::NextFrame();
    }
    for (auto& ramp : ramps)
        if (ramp) ramp->SetEulerAngles(kRampDown);
    StopAllCoroutines();
}

void BoatAnims::ActivateTroops() {
    for (Allies* soldier : transform().root().gameObject().GetComponentsInChildren<Allies>()) {
        if (auto* spawner = soldier->GetComponent<RandomSpawner>()) spawner->SetEnabled(true);
        if (soldier->currentAnim && soldier->controllers.size() > 1)
            soldier->currentAnim->SetController(soldier->controllers[1]);
        if (soldier->agent) soldier->agent->SetEnabled(true);
        soldier->transform().SetParent(nullptr);
        soldier->BeginMove();
    }
}

void BoatAnims::Explosion() {
    if (explosion) explosion->SetActive(true);
    auto* rider = transform().root().gameObject().GetComponentInChildren<PlayerController>();
    if (!rider) return;
    rider->transform().SetParent(nullptr);
    if (auto* music = FindObjectOfType<Music>()) music->ChangeMusic(kSilence);
    if (PlayerController* p = pC ? pC.get() : rider) p->ReactToExplosion();
    Invoke("ActivateShit", kSwapAfterHit);
}

void BoatAnims::ActivateShit() {
    for (auto& o : thingsToActivate)
        if (o) o->SetActive(true);
    for (auto& o : thingsToDeactivate)
        if (o) o->SetActive(false);
}

REFLECT(BoatAnims, FIELDS(travelTime, rotateTime, explosion, pC, start, end, ramps, thingsToActivate, thingsToDeactivate),
        METHODS(ActivateTroops, Explosion, ActivateShit))
