#include "game/mission/phases.h"

#include "game/frontend/fade.h"
#include "game/frontend/fade_gui.h"
#include "game/frontend/music.h"
#include "game/mission/boat_anims.h"
#include "game/player/player_controller.h"
#include "game/progress/saved_data.h"

#include "engine/core/log.h"
#include "engine/prefs/prefs.h"

#include <string>

namespace {

// Track 1 plays from phase 3 on; any index above 9 fades the music to silence.
constexpr int kDrawPhase = 3;
constexpr int kDrawTrack = 1;
constexpr int kSilence = 10;
// The seconds a resumed game's landing craft takes to run in.
constexpr float kResumedTravelTime = 2;

void ChangeMusic(engine::World& world, int track) {
    if (auto* music = world.FindObjectOfType<Music>()) music->ChangeMusic(track);
}

}  // namespace

std::string Phases::CheckData() const {
    // Every phase point indexes the other two lists.
    if (objectivesPerPhase.size() < phasePoints.size())
        return "objectivesPerPhase has " + std::to_string(objectivesPerPhase.size()) + " entries for " +
               std::to_string(phasePoints.size()) + " phasePoints";
    if (phaseObjects.size() < phasePoints.size())
        return "phaseObjects has " + std::to_string(phaseObjects.size()) + " entries for " +
               std::to_string(phasePoints.size()) + " phasePoints";
    return {};
}

void Phases::Awake() {
    int stored = engine::Prefs::GetInt(SavedData::kPhase, 0);
    if (stored <= 0) return;
    // Only a damaged or edited store holds a phase past the last: play the last one.
    if (stored > lastPhase()) {
        engine::log::Warning("Phases: stored \"Phase\" " + std::to_string(stored) + " is past the last phase " +
                          std::to_string(lastPhase()) + "; resuming there");
        stored = lastPhase();
        if (stored <= 0) return;
    }
    LoadPhase(stored);
    // The resumed phase's content is authored inactive like every later phase's.
    if (phase < static_cast<int>(phaseObjects.size()))
        if (engine::GameObject* o = phaseObjects[static_cast<size_t>(phase)].get()) o->SetActive(true);
    // A resumed player counts as re-created and would keep the mind of whatever ran before,
    // nothing at all after a start of the program: it begins, like a fresh mission, composed.
    if (engine::GameObject* p = player.get())
        if (auto* pc = p->GetComponent<PlayerController>()) PlayerController::mentalHealth = pc->maxMentalHealth;
    // The overlay of a resumed player leaves the screen as the scene's Fade made it: black.
    StartCoroutine(ResumeFadeIn());
}

engine::Routine Phases::ResumeFadeIn() {
    co_await engine::WaitSeconds(1);
    StartCoroutine(Fade::FadeScreen(0, 2));
}

void Phases::LoadPhase(int pha) {
    if (pha < 0 || pha > lastPhase()) {
        engine::log::Warning("Phases: LoadPhase(" + std::to_string(pha) + ") outside phases 0 to " +
                          std::to_string(lastPhase()) + "; ignored");
        return;
    }
    // The player's craft runs in again, quickly; the fleet's craft carry theirs switched off and
    // come first in the scene, so the first BoatAnims found is not the one to shorten.
    for (BoatAnims* boat : FindObjectsOfType<BoatAnims>())
        if (boat->enabled()) boat->travelTime = kResumedTravelTime;
    phase = pha;
    for (int i = 0; i < pha && i < static_cast<int>(phaseObjects.size()); ++i) {
        if (engine::GameObject* o = phaseObjects[static_cast<size_t>(i)].get()) o->SetActive(false);
        if (!objectivesPerPhase.empty()) objectivesPerPhase.erase(objectivesPerPhase.begin());
    }
    // A resumed game begins between missions: its phase's start point shows (the overlay says
    // the same when it starts; a quit in the middle of a mission leaves the static set).
    PlayerController::playingMission = false;
    if (engine::GameObject* p = player.get()) {
        // The player may start as a passenger of the landing craft.
        p->transform().SetParent(nullptr, true);
        if (auto* point = phasePoints[static_cast<size_t>(pha)].get())
            p->transform().SetPosition(point->transform().position());
        if (auto* pc = p->GetComponent<PlayerController>()) {
            pc->spawned = true;
            if (auto* fade = p->GetComponentInChildren<FadeGUI>(true)) fade->loaded = true;
            pc->yAngle = 0;
            if (auto* hands = pc->handAnim.get(); hands && defaultController) hands->SetController(defaultController);
            std::vector<bool> guns = SavedData::ReadBoolArray(SavedData::kGunsThatCanBeUsed);
            // The picker indexes the flags by weapon: a stored array of another length (an
            // older or damaged store) keeps the template's flags where it has none.
            if (guns.size() != pc->possibleGuns.size()) {
                engine::log::Warning("Phases: stored \"GunsThatCanBeUsed\" holds " + std::to_string(guns.size()) +
                                  " flags for " + std::to_string(pc->possibleGuns.size()) + " weapons");
                std::vector<bool> fitted = pc->gunsThatCanBeUsed;
                fitted.resize(pc->possibleGuns.size(), false);
                for (size_t i = 0; i < guns.size() && i < fitted.size(); ++i) fitted[i] = guns[i];
                guns = std::move(fitted);
            }
            pc->gunsThatCanBeUsed = std::move(guns);
        }
    }
    ChangeMusic(world(), phase == kDrawPhase ? kDrawTrack : kSilence);
}

void Phases::Update() {
    if (objectivesPerPhase.empty()) return;
    ObjectivesInPhase& current = objectivesPerPhase.front();
    for (Objectives& o : current.objectivesInPhase) {
        if (!o.destroyObject && !o.complete) {
            o.complete = true;
            ++current.objectivesComplete;
        }
    }
    if (current.objectivesComplete != static_cast<int>(current.objectivesInPhase.size())) return;
    objectivesPerPhase.erase(objectivesPerPhase.begin());
    if (phase >= lastPhase()) return;

    ++phase;
    if (auto* pc = FindObjectOfType<PlayerController>())
        SavedData::WritePhase(phase, pc->gunsThatCanBeUsed);
    else
        engine::Prefs::SetInt(SavedData::kPhase, phase);
    // The notice runs on the overlay itself, so that it ends with the overlay when the player
    // object (and the overlay below it) is replaced while it shows.
    if (auto* fade = FindObjectOfType<FadeGUI>()) fade->StartCoroutine(fade->ShowSaving());
    if (phase == kDrawPhase) ChangeMusic(world(), kDrawTrack);
    if (phase < static_cast<int>(phaseObjects.size()))
        if (engine::GameObject* o = phaseObjects[static_cast<size_t>(phase)].get()) o->SetActive(true);
}

REFLECT_RECORD(Objectives, FIELDS(complete, textLines, destroyObject))
REFLECT_RECORD(ObjectivesInPhase, FIELDS(objectivesInPhase, objectivesComplete))
REFLECT(Phases, FIELDS(phasePoints, objectivesPerPhase, phaseObjects, player, defaultController), METHODS(LoadPhase))
