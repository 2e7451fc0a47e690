#pragma once
// An objective point: a trigger volume where the mission's story happens. When the player
// walks into an active point the screen dips to black, the player is put on the point's slot
// and either a conversation with a quest giver opens (a box over the bottom third of the
// screen and a continue button) or a scripted hands animation plays. Afterwards the point hands
// out what follows (objects destroyed and activated, the compass pointed on, a weapon, medals)
// and destroys its own object, which completes the phase objective waiting for it.
//
// Points are chained: one shows itself only once its previousObject is gone, only in its phase
// and only in the right mission state (start points while no mission is played, the others
// while one is); partOfLastMission points ignore phase and mission state.

#include "engine/anim/animator_controller.h"
#include "engine/core/component.h"
#include "engine/gui/gui_style.h"

#include <string>
#include <vector>

class PlayerController;
class PlayerFollow;
class QuestGiver;

class ObjectiveObjects : public engine::Component {
    COMPONENT(ObjectiveObjects)
public:
    int phase = 0;
    engine::Ref<engine::GameObject> previousObject;
    // Where the compass points afterwards; a Setter on it runs when this point starts.
    engine::Ref<engine::Transform> nextObjective;
    engine::Ref<engine::Transform> playerSlot;
    engine::Ref<QuestGiver> questGiver;  // start and final points
    bool start = false;
    bool showing = false;  // the conversation box is on screen
    bool final = false;
    bool standing = false;  // camera at 0.5 rather than crouched at 0 while talking
    bool endOfGame = false;  // the continue button ends the game
    std::vector<std::string> textToSay;
    engine::AssetRef<engine::GUISkin> skin;
    engine::Ref<PlayerController> pC;
    std::vector<engine::Ref<engine::GameObject>> thingsToDeactivate;  // destroyed, in fact
    std::vector<engine::Ref<engine::GameObject>> thingsToActivate;
    engine::AnimatorControllerRef animatorToActivate;
    int animationToPlay = 0;
    int weaponToActivate = 0;
    bool secondToLast = false;  // a final point that leaves the mission running
    bool partOfLastMission = false;
    engine::Ref<PlayerFollow> pF;

    void Start() override;
    void Update() override;
    void OnGUI() override;
    void OnTriggerEnter(engine::Collider& other) override;
    std::string CheckData() const override;

    engine::Routine DoShit(bool hasQG);

    // ---- read by tests ----
    bool isFinished() const { return finished; }
    static int finalConversations() { return objectivesComplete; }
    static void ResetFinalConversations() { objectivesComplete = 0; }
    // The conversation box and its continue button on a W x H screen (GUI rectangles).
    static engine::Rect BoxRect(int W, int H);
    static engine::Rect ButtonRect(int W, int H);

private:
    bool shouldBeActive() const;
    void SetShit();
    void PointCompass();
    void ContinuePressed();
    engine::Routine EndConvo();
    engine::Routine EndGame();
    PlayerController* Player();

    // Final conversations finished since the program started; never stored.
    static inline int objectivesComplete = 0;
    std::string lines;
    bool finished = false;
};
