/*
 * Runs one story point from the moment it shows itself until its object is destroyed or the game
 * ends. Update works out each frame whether the point is on, and OnTriggerEnter then starts
 * DoShit. A start or final point stops there with the box open, and the button drawn by OnGUI
 * leads through ContinuePressed to EndConvo or EndGame; a scripted point runs to its end inside
 * DoShit. DoShit and EndConvo ask Player() again after their fade to black, because the player
 * object may have been replaced meanwhile. Phases::phase and PlayerController::playingMission are
 * state shared with the rest of the mission.
 */
#include "game/mission/objective_objects.h"

#include "game/frontend/fade.h"
#include "game/frontend/text_fit.h"
#include "game/mission/compass.h"
#include "game/mission/phases.h"
#include "game/mission/quest_giver.h"
#include "game/mission/setter.h"
#include "game/player/desktop_controls.h"
#include "game/player/hand_anim_events.h"
#include "game/player/player_controller.h"
#include "game/player/player_follow.h"
#include "game/progress/medals.h"
#include "game/progress/saved_data.h"

#include "engine/core/log.h"
#include "engine/gui/gui.h"
#include "engine/input/desktop_touches.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/prefs/prefs.h"
#include "engine/render/renderer.h"

namespace {

constexpr int kFirstFinalMedal = Medals::kFourth;  // index 3: a first final conversation
constexpr int kFifthFinalMedal = Medals::kSixth;   // index 5: the fifth of one run
constexpr int kFinalsForMedal = 5;
// The button's width over its height, from the picture the skin gives it.
constexpr float kButtonAspect = 3.4269662f;
constexpr int kBoxFontDivisor = 24;

void SetMover(PlayerController& p, bool on) {
    if (auto* mover = p.GetComponent<engine::CharacterController>()) mover->SetEnabled(on);
}

}  // namespace

// The height is subtracted from H in whole pixels, so the box ends exactly on the bottom edge: a
// screen 1000 high gives y 667 and height 333.
engine::Rect ObjectiveObjects::BoxRect(int W, int H) {
    return {0, static_cast<float>(H - H / 3), static_cast<float>(W), static_cast<float>(H / 3)};
}

engine::Rect ObjectiveObjects::ButtonRect(int W, int H) {
    float b = static_cast<float>(W / 4) / kButtonAspect;
    return {static_cast<float>(W / 2 - W / 8), static_cast<float>(H) - 1.2f * b, static_cast<float>(W / 4), b};
}

std::string ObjectiveObjects::CheckData() const {
    // A conversation with nothing to say would show an empty box the player must click away.
    if ((start || final) && textToSay.empty()) return "textToSay is empty on a start or final point";
    // Only the lower bound is checked here; EndConvo tests the upper one against the player's
    // weapon lists.
    if (weaponToActivate < 0) return "weaponToActivate must be 0 or more, got " + std::to_string(weaponToActivate);
    return {};
}

void ObjectiveObjects::Start() {
    pF = FindObjectOfType<PlayerFollow>();
    pC = FindObjectOfType<PlayerController>();
    // A 24th of the screen's height: three lines of conversation clear the continue button,
    // which stands over the box's lower part (a 15th would push the third line under it and
    // a fourth out of the box).
    if (skin) skin->box.fontSize = TextFit::FontSize(static_cast<float>(world().screen.height / kBoxFontDivisor));
    lines.clear();
    for (const std::string& l : textToSay) lines += l + "\n";
}

// Tries the kept reference, then the object PlayerFollow holds, and searches the scene last. The
// result is null when no player is found, so the coroutines test it.
PlayerController* ObjectiveObjects::Player() {
    if (!pC && pF && pF->player) pC = pF->player->GetComponentInParent<PlayerController>();
    // The player object is replaced after every scripted scene and respawn.
    if (!pC) pC = FindObjectOfType<PlayerController>();
    return pC.get();
}

// The != pairs opposite values: start true needs playingMission false, and start false needs it
// true. previousObject is tested first, so a partOfLastMission point waits for its predecessor
// too.
bool ObjectiveObjects::shouldBeActive() const {
    if (previousObject) return false;
    if (partOfLastMission) return true;
    return phase == Phases::phase && start != PlayerController::playingMission;
}

void ObjectiveObjects::Update() {
    // Called for its side effect: it renews pC, which OnTriggerEnter uses.
    Player();
    bool on = shouldBeActive();
    // Parts of the object are switched, not the object itself, whose Update has to go on running
    // to show the point later.
    if (auto* c = GetComponent<engine::Collider>()) c->SetEnabled(on);
    gameObject().SetTag(on ? "Objective" : "Untagged");
    for (auto* r : GetComponentsInChildren<engine::Renderer>(true)) r->SetEnabled(on);
    // The continue binding taps the button, so that a recording holds the click: not while the
    // pause panel holds the game, nor in the frame it lets go (its own Return closed it), which
    // began with the game still stopped.
    if (showing && engine::Time::timeScale() > 0 && world().time.deltaTime > 0) {
        auto* desktop = world().FindService<engine::DesktopTouches>();
        if (desktop && desktop->live() && desktop->Pressed(DesktopControls::bindings.proceed))
            desktop->Tap(DesktopControls::kContinueFinger, ButtonRect(world().screen.width, world().screen.height));
    }
}

void ObjectiveObjects::OnTriggerEnter(engine::Collider& other) {
    PlayerController* entering = other.GetComponentInParent<PlayerController>();
    // The collider of a hidden point is off, but not yet in the frame the point is created.
    if (!entering || !shouldBeActive()) return;
    if (!pC) pC = entering;
    PlayerController* p = pC.get();
    bool prevGone = !previousObject;
    auto endAim = [p] {
        if (p->aiming || p->aimingDownSight) p->SwapAim();
    };
    // finished keeps a conversation that has opened from being started again by another entry
    // while the point still stands.
    if ((start || (final && prevGone)) && !finished) {
        endAim();
        StartCoroutine(DoShit(true));
    } else if (prevGone && !start && !final) {
        endAim();
        StartCoroutine(DoShit(false));
    }
}

// Runs as the point starts, so a Setter on the next objective fills its list at that moment.
// EndConvo later sets the compass target directly and leaves the Setter alone.
void ObjectiveObjects::PointCompass() {
    if (!nextObjective) return;
    if (auto* compass = FindObjectOfType<Compass>()) compass->target = nextObjective;
    if (auto* setter = nextObjective->GetComponent<Setter>()) setter->SetShit();
}

// A scripted point calls this inside DoShit; a conversation defers it to EndConvo, so the objects
// change after the talk.
void ObjectiveObjects::SetShit() {
    for (auto& o : thingsToDeactivate)
        if (o) Destroy(o.get());
    for (auto& o : thingsToActivate)
        if (o) o->SetActive(true);
}

// hasQG picks the path: true opens the conversation and returns, leaving the rest to the button;
// false poses the player for the hands animation, hands out what follows and destroys the point.
engine::Routine ObjectiveObjects::DoShit(bool hasQG) {
    StartCoroutine(Fade::FadeScreen(1, 0.25f));
    // The wait is 0.05 seconds longer than the fade, so the player is moved only once the screen
    // is black.
    co_await engine::WaitSeconds(0.3f);

    PlayerController* p = Player();
    if (!p) co_return;
    engine::Animator* hands = p->handAnim.get();
    if (hands) hands->gameObject().SetActive(false);
    if (p->currentGun) p->currentGun->ReloadAmmo();
    // OnTriggerEnter has ended the aim already, but this coroutine leaves the player in control
    // during the wait, so he may have aimed again.
    if (p->aiming || p->aimingDownSight) p->SwapAim();

    if (hasQG) {
        if (questGiver) questGiver->active = true;
        p->SetEnabled(false);
        SetMover(*p, false);
        if (playerSlot) p->transform().SetPositionAndRotation(playerSlot->position(), playerSlot->rotation());
        p->crouching = !standing;
        if (engine::Transform* cam = p->cam.get()) {
            // The camera moves before it turns, because LookAt has to work from the new position.
            cam->SetLocalPosition({0, standing ? 0.5f : 0.0f, 0});
            if (questGiver && questGiver->head) cam->LookAt(questGiver->head->position(), engine::vec::up);
        }
        if (questGiver)
            if (auto* a = questGiver->GetComponent<engine::Animator>()) a->SetBool("Talking", true);
        // From here OnGUI draws the box. The hands stay hidden and the player switched off until
        // EndConvo restores them.
        showing = true;
        PointCompass();
        StartCoroutine(Fade::FadeScreen(0, 0.5f));
        finished = true;
        co_return;
    }

    p->SetEnabled(false);
    if (playerSlot) p->transform().SetPositionAndRotation(playerSlot->position(), playerSlot->rotation());
    p->crouching = false;
    if (p->cam) p->cam->SetLocalPosition({0, 0.5f, 0});
    SetMover(*p, false);
    PointCompass();
    if (hands) hands->gameObject().SetActive(true);
    StartCoroutine(Fade::FadeScreen(0, 0.5f));
    if (animatorToActivate) {
        // The controller is recognised by its name; under any other name the old view angles stay.
        if (animatorToActivate->name == "MissionController") {
            p->yAngle = 0;
            if (p->cam) p->cam->SetLocalEulerAngles({0, 0, 0});
        }
        if (hands) {
            hands->SetController(animatorToActivate);
            hands->SetInteger("Animation", animationToPlay);
        }
    } else if (hands) {
        if (auto* events = hands->GetComponent<HandAnimEvents>()) events->SortIt();
    }
    SetShit();
    finished = true;
    // The fade is a coroutine of this component and ends with it, so the object is kept 0.1
    // seconds beyond the half second the fade takes.
    co_await engine::WaitSeconds(0.6f);
    Destroy(&gameObject());
}

void ObjectiveObjects::OnGUI() {
    if (skin) engine::GUI::skin = skin.get();
    if (!showing) return;
    const int W = world().screen.width, H = world().screen.height;
    if (!skin) {
        engine::GUI::Box(BoxRect(W, H), lines);
    } else {
        // The lines grow the box upward, clear of the continue button over its lower part.
        skin->box.fontSize = TextFit::FontSize(static_cast<float>(H / kBoxFontDivisor));
        // Start puts a newline after each line, the last included. Those at the end are cut off
        // for measuring, or the box would be sized for an empty line.
        std::string_view text = lines;
        while (!text.empty() && text.back() == '\n') text.remove_suffix(1);
        // The height from the button's top edge to the bottom of the screen, 1.2 button heights:
        // about 168 on 1920 x 1080.
        const float buttonArea = static_cast<float>(H) - ButtonRect(W, H).y;
        engine::GUI::Box(TextFit::Fit(skin->box, text, BoxRect(W, H), W, H, TextFit::Grow::Upward, buttonArea), lines);
    }
    if (engine::GUI::Button(ButtonRect(W, H), "")) ContinuePressed();
}

// Only start and final points get past the tests, and start is looked at first. Stopping the
// coroutines ends an opening fade still under way, which would work against the new fade to black.
// Where playingMission changes, shouldBeActive turns false unless partOfLastMission is set, so the
// point hides while its closing coroutine runs on.
void ObjectiveObjects::ContinuePressed() {
    if (start) {
        StopAllCoroutines();
        PlayerController::playingMission = true;
    } else if (final) {
        StopAllCoroutines();
        if (!secondToLast) PlayerController::playingMission = false;
    } else {
        return;
    }
    StartCoroutine(endOfGame ? EndGame() : EndConvo());
}

engine::Routine ObjectiveObjects::EndConvo() {
    StartCoroutine(Fade::FadeScreen(1, 0.5f));
    if (PlayerController* p = Player()) {
        // Faces the player within a degree of yaw -90 (up the beach) when control returns.
        p->xAngle = p->transform().rotation().y - 90;
        if (p->currentGun) p->currentGun->ReloadAmmo();
    }
    co_await engine::WaitSeconds(0.6f);

    showing = false;
    if (questGiver) questGiver->active = false;
    if (PlayerController* p = Player()) {
        engine::Animator* hands = p->handAnim.get();
        if (hands) hands->gameObject().SetActive(true);
        // This stands for a plain conversation; with an animatorToActivate the branch below takes
        // control away again.
        p->SetEnabled(true);
        SetMover(*p, true);
        if (questGiver)
            if (auto* a = questGiver->GetComponent<engine::Animator>()) a->SetBool("Talking", false);
        if (nextObjective)
            if (auto* compass = FindObjectOfType<Compass>()) compass->target = nextObjective;
        SetShit();

        HandAnimEvents* events = hands ? hands->GetComponent<HandAnimEvents>() : nullptr;
        if (animatorToActivate && hands) {
            p->SetEnabled(false);
            if (playerSlot) p->transform().SetPositionAndRotation(playerSlot->position(), playerSlot->rotation());
            p->crouching = false;
            if (p->cam) {
                p->cam->SetLocalPosition({0, 0.5f, 0});
                p->cam->SetLocalRotation(engine::Identity());
            }
            SetMover(*p, false);
            hands->SetController(animatorToActivate);
            hands->SetInteger("Animation", animationToPlay);
            size_t w = static_cast<size_t>(weaponToActivate);
            // Both lists are indexed by w, so both lengths count: with four weapons 3 passes and 4
            // ends in the warning. A negative number becomes a huge size_t and fails as well.
            if (w < p->gunsThatCanBeUsed.size() && w < p->possibleGuns.size()) {
                p->gunsThatCanBeUsed[w] = true;
                p->currentGun = p->possibleGuns[w];
            } else {
                engine::log::Warning("ObjectiveObjects on " + gameObject().path() + ": weaponToActivate " +
                                     std::to_string(weaponToActivate) + " is not one of the player's " +
                                     std::to_string(p->possibleGuns.size()) + " weapons; none handed out");
            }
            const engine::AnimatorController* now = hands->runtimeController();
            if (now && now->name == "DefaultController" && events) events->SortIt();
        } else if (events) {
            events->SortIt();
        }
    }
    finished = true;
    co_await engine::WaitSeconds(1.0f);

    if (final) {
        Medals::Award(world(), kFirstFinalMedal);
        // The equality gives this medal to the fifth final alone: a count of 6 no longer matches.
        // The count is static, so it survives the destruction of each point.
        if (++objectivesComplete == kFinalsForMedal) Medals::Award(world(), kFifthFinalMedal);
    }
    if (secondToLast && nextObjective)
        if (auto* compass = FindObjectOfType<Compass>()) compass->target = nextObjective;
    StartCoroutine(Fade::FadeScreen(0, 0.5f));
    co_await engine::WaitSeconds(0.6f);
    Destroy(&gameObject());
}

// Takes the place of EndConvo, so no medal is awarded here, neither list is carried out and
// showing stays true.
engine::Routine ObjectiveObjects::EndGame() {
    if (PlayerController* p = Player()) {
        p->SetEnabled(false);
        p->health = p->maxHealth;
        p->TakeDamage(0);
    }
    StartCoroutine(Fade::FadeScreen(1, 1.0f));
    co_await engine::WaitSeconds(1.0f);
    // Stored before the load, so that code starting in scene 0 can already read it.
    engine::Prefs::SetString(SavedData::kFinished, "True");
    world().scenes.LoadScene(0);
}

REFLECT(ObjectiveObjects,
        FIELDS(phase, previousObject, nextObjective, playerSlot, questGiver, start, showing, final, standing, endOfGame,
               textToSay, skin, pC, thingsToDeactivate, thingsToActivate, animatorToActivate, animationToPlay,
               weaponToActivate, secondToLast, partOfLastMission, pF))
