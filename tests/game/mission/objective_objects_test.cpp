// Objective points: when they show themselves, the conversation and its continue button, the
// ends of start, final and second-to-last points with their medals, scripted points, and data
// refused at load.

#include "game/frontend/fade.h"
#include "game/frontend/main_menu.h"
#include "game/frontend/pause.h"
#include "game/mission/compass.h"
#include "game/mission/objective_objects.h"
#include "game/mission/phases.h"
#include "game/mission/quest_giver.h"
#include "game/player/hand_anim_events.h"

#include "engine/data/internal/data_files.h"
#include "engine/physics/character_controller.h"
#include "engine/render/mesh_renderer.h"
#include "game/player/desktop_controls.h"
#include "tests/game/player/player_fixture.h"
#include "tests/support/input_events.h"

namespace {

using engine::GameObject;

// Builds a player, a compass and a speaker for each test, and helpers that make points and drive
// them without physics. The mission state under test lives in statics, so it carries over from one
// test to the next unless SetUp clears it.
class ObjectiveObjectsTest : public player_test::PlayerTest {
protected:
    // Lives inside the player object, so it goes stale once a conversation's end replaces the
    // player. A check made after that has to look it up again.
    Compass* compass = nullptr;
    QuestGiver* giver = nullptr;

    // The statics are cleared before the player is made, so nothing in the scene starts from an
    // earlier test's phase, medals or fade. MakePlayer must come before the compass lookup, which
    // searches the player's children. One test also calls this by hand for each of its rows.
    void SetUp() override {
        PlayerTest::SetUp();
        Phases::phase = 0;
        PlayerController::playingMission = false;
        ObjectiveObjects::ResetFinalConversations();
        MainMenu::medalsEarned.assign(6, false);
        Fade::alphaVal = 0;
        MakePlayer();
        compass = player->GetComponentInChildren<Compass>();
        engine::TemplateRef figure = world.assets.Get<engine::Template>("QuestGiverSoldier");
        ASSERT_TRUE(figure);
        giver = world.Instantiate(*figure, {0, 0, 4}, engine::Identity())->GetComponent<QuestGiver>();
        ASSERT_TRUE(giver && giver->head);
    }

    // A point away from the player (tests walk the player in by hand), with a marker to show
    // and a slot beside the player.
    ObjectiveObjects* MakePoint(const std::string& name) {
        GameObject* o = world.CreateObject(name);
        o->transform().SetPosition({0, 0, -30});
        o->AddComponent<engine::BoxCollider>()->isTrigger = true;
        auto* p = o->AddComponent<ObjectiveObjects>();
        GameObject* marker = world.CreateObject("Marker");
        marker->transform().SetParent(&o->transform(), false);
        marker->AddComponent<engine::MeshRenderer>();
        GameObject* slot = world.CreateObject("Slot");
        slot->transform().SetParent(&o->transform(), false);
        // Set after parenting, so the point's own place at z = -30 does not carry the slot away
        // from the player.
        slot->transform().SetPosition({1, 0.95f, 0});
        p->playerSlot = &slot->transform();
        p->skin = world.assets.Get<engine::GUISkin>("Conversation");
        p->textToSay = {"Get up to the wall.", "Move!"};
        return p;
    }
    // Both flags are the caller's choice: start for a conversation that opens a mission, final for
    // one that closes it. The shared giver is the speaker in either case.
    ObjectiveObjects* MakeTalk(const std::string& name, bool start, bool final) {
        ObjectiveObjects* p = MakePoint(name);
        p->start = start;
        p->final = final;
        p->questGiver = giver;
        return p;
    }
    // The player walks in: the one in the scene now (each conversation's end replaces it).
    void Enter(ObjectiveObjects* p) {
        // Calls the trigger handler directly instead of moving the player into the collider, so
        // the moment of entry is exact and does not depend on a physics step.
        p->OnTriggerEnter(*CurrentPlayer()->GetComponent<engine::CharacterController>());
    }
    // Asks the class for its button rectangle rather than repeating the numbers, so the tap
    // follows the layout if it changes. The size has to match the 1920x1080 screen the tests use.
    void TapContinue() { Tap(5, TouchPoint(ObjectiveObjects::ButtonRect(1920, 1080))); }
    // Matches by name, so an object whose end is being checked needs a name nothing else in the
    // scene shares.
    bool Alive(const std::string& name) {
        for (auto& o : world.objects())
            if (o->name() == name) return true;
        return false;
    }
    // Searches the scene each time, because the fixture's player member keeps pointing at the
    // object the test began with.
    PlayerController* CurrentPlayer() { return world.FindObjectOfType<PlayerController>(); }
};

TEST_F(ObjectiveObjectsTest, APointShowsItselfOnlyInItsPhaseMissionStateAndOncePreviousIsGone) {
    // Each row is one combination of the point's own settings (start, lastMission, previousAlive,
    // phase) and the global state (current, playing). The last-mission row with phase 4 against
    // current phase 1 and no mission running shows that such a point ignores both, while the row
    // after it shows that a living previous object still hides it.
    struct Case {
        const char* what;
        bool start, lastMission, previousAlive;
        int phase, current;
        bool playing;
        bool shown;
    } cases[] = {
        {"start point, no mission", true, false, false, 1, 1, false, true},
        {"start point during a mission", true, false, false, 1, 1, true, false},
        {"mission point during a mission", false, false, false, 1, 1, true, true},
        {"mission point, no mission", false, false, false, 1, 1, false, false},
        {"another phase's point", false, false, false, 2, 1, true, false},
        {"previous object still there", false, false, true, 1, 1, true, false},
        {"start point, previous still there", true, false, true, 1, 1, false, false},
        {"last mission, any phase and state", false, true, false, 4, 1, false, true},
        {"last mission, previous still there", false, true, true, 1, 1, true, false},
    };
    for (const Case& c : cases) {
        ObjectiveObjects* p = MakePoint(c.what);
        p->start = c.start;
        p->partOfLastMission = c.lastMission;
        p->phase = c.phase;
        if (c.previousAlive) p->previousObject = world.CreateObject("Previous");
        Phases::phase = c.current;
        PlayerController::playingMission = c.playing;
        // One frame is enough for the point to compare itself with the state just set. Tag,
        // collider and marker are then checked together, since a point that is half shown could be
        // seen but not entered, or the reverse.
        Step();
        EXPECT_EQ(p->gameObject().tag(), c.shown ? "Objective" : "Untagged") << c.what;
        EXPECT_EQ(p->GetComponent<engine::BoxCollider>()->enabled(), c.shown) << c.what;
        EXPECT_EQ(p->GetComponentInChildren<engine::MeshRenderer>(true)->enabled(), c.shown) << c.what;
        // Destruction takes effect at the end of the frame, so p can still be read on the next
        // line. The Step that follows clears both objects before the next row makes its own.
        world.Destroy(&p->gameObject());
        if (p->previousObject) world.Destroy(p->previousObject.get());
        Step();
    }
}

TEST_F(ObjectiveObjectsTest, AStartConversationStartsTheMissionAndEndsWithControlBack) {
    ObjectiveObjects* p = MakeTalk("Sergeant Belt", true, false);
    GameObject* next = world.CreateObject("Next");
    // The compass is expected to turn to this object as soon as the conversation shows, not when
    // it ends.
    p->nextObjective = &next->transform();
    GameObject* gone = world.CreateObject("Crate");
    p->thingsToDeactivate = {gone};
    Step();
    Enter(p);
    StepSeconds(0.4f);
    EXPECT_TRUE(p->showing);
    EXPECT_FALSE(player->enabled());
    EXPECT_FALSE(player->handAnim->gameObject().activeSelf());
    EXPECT_TRUE(giver->active);
    EXPECT_TRUE(giver->GetComponent<engine::Animator>()->GetBool("Talking"));
    // The speaker's head faces the player's camera.
    const engine::Vec3 toCamera = player->cam->position() - giver->head->position();
    EXPECT_LT(engine::Angle(engine::Forward(giver->head->rotation()), toCamera), 1.0f);
    EXPECT_EQ(compass->target.get(), &next->transform());
    EXPECT_NEAR(player->transform().position().x, 1, 0.01f);  // on the slot
    EXPECT_TRUE(player->crouching);                          // not standing: crouched to talk

    // Entering again while it shows starts nothing: no second dip to black.
    StepSeconds(0.6f);
    // Makes sure the first fade is over. Otherwise the check after the second entry could be
    // reading what is left of the first dip.
    ASSERT_EQ(Fade::alphaVal, 0);
    Enter(p);
    StepSeconds(0.3f);
    EXPECT_EQ(Fade::alphaVal, 0);

    TapContinue();
    // Checked with no step of its own after the tap: the mission counts as started at once, while
    // the box closes and the point goes only during the waits below.
    EXPECT_TRUE(PlayerController::playingMission);
    StepSeconds(0.7f);
    EXPECT_FALSE(p->showing);
    EXPECT_FALSE(giver->active);
    EXPECT_FALSE(Alive("Crate"));  // destroyed, not merely switched off
    StepSeconds(2.5f);
    EXPECT_FALSE(Alive("Sergeant Belt"));
    // Control is back in a fresh player object, facing up the beach.
    PlayerController* now = CurrentPlayer();
    ASSERT_TRUE(now);
    EXPECT_NE(now, player);
    EXPECT_TRUE(now->enabled());
    // A start conversation must add nothing to the count of final ones and earn no medal. The next
    // test checks the same medal index for final points.
    EXPECT_EQ(ObjectiveObjects::finalConversations(), 0);
    EXPECT_FALSE(MainMenu::medalsEarned[3]);
}

TEST_F(ObjectiveObjectsTest, FinalPointsEndTheMissionUnlessSecondToLastAndAwardTheirMedal) {
    struct Case {
        bool secondToLast;
        bool playingAfter;
        bool compassOnNext;
    } cases[] = {{false, false, false}, {true, true, true}};
    for (const Case& c : cases) {
        // GoogleTest has already run SetUp once, but each row needs fresh statics. Without this
        // the second row would count 2 final conversations instead of 1, and its medal check would
        // pass on the medal left by the first row.
        SetUp();
        PlayerController::playingMission = true;
        ObjectiveObjects* p = MakeTalk("Final", false, true);
        p->secondToLast = c.secondToLast;
        GameObject* next = world.CreateObject("Next");
        p->nextObjective = &next->transform();
        Step();
        Enter(p);
        StepSeconds(0.4f);
        ASSERT_TRUE(p->showing) << c.secondToLast;
        compass = world.FindObjectOfType<Compass>();
        TapContinue();
        EXPECT_EQ(PlayerController::playingMission, c.playingAfter) << c.secondToLast;
        StepSeconds(1.8f);
        EXPECT_TRUE(MainMenu::medalsEarned[3]) << c.secondToLast;
        EXPECT_EQ(ObjectiveObjects::finalConversations(), 1) << c.secondToLast;
        // Looked up again because the conversation's end has put a new player, with its own
        // compass, into the scene.
        compass = world.FindObjectOfType<Compass>();
        ASSERT_TRUE(compass);
        if (c.compassOnNext) {
            EXPECT_EQ(compass->target.get(), &next->transform());
        }
        // The point outlives its medal: the award is checked 1.8 s after the tap, the point's
        // removal at 2.8 s.
        StepSeconds(1);
        EXPECT_FALSE(Alive("Final")) << c.secondToLast;
        world.DestroySceneObjects();
        world.FlushDestruction();
    }
}

// Runs five final conversations in one world without resetting the count, and checks after each
// that medal index 5 is still unearned for i = 1 to 4 and earned at i = 5.
TEST_F(ObjectiveObjectsTest, TheFifthFinalConversationOfARunAwardsTheSixthMedal) {
    PlayerController::playingMission = true;
    for (int i = 1; i <= 5; ++i) {
        ObjectiveObjects* p = MakeTalk("Final " + std::to_string(i), false, true);
        p->secondToLast = true;  // the mission goes on, so the next point shows
        Step();
        Enter(p);
        StepSeconds(0.4f);
        ASSERT_TRUE(p->showing) << i;
        TapContinue();
        StepSeconds(2.6f);
        // Stops the test if the point is still there, since the next round needs the previous
        // conversation to be over and the new player in place.
        ASSERT_FALSE(Alive("Final " + std::to_string(i))) << i;
        EXPECT_EQ(MainMenu::medalsEarned[5], i == 5) << i;
    }
    EXPECT_EQ(ObjectiveObjects::finalConversations(), 5);
}

// The continue binding taps the button, only while the game runs: rebound, the old key does
// nothing.
TEST_F(ObjectiveObjectsTest, TheContinueBindingTapsTheButton) {
    const DesktopControls::Actions saved = DesktopControls::bindings;
    DesktopControls::bindings.proceed = {engine::Binding::Of(engine::Key::K)};
    ObjectiveObjects* p = MakeTalk("Sergeant Belt", true, false);
    Step();
    Enter(p);
    StepSeconds(0.4f);
    ASSERT_TRUE(p->showing);
    // Key down and key up go into separate frames, so the game sees the key held for a frame
    // before its release. The three extra steps let the effects settle before the caller checks.
    auto press = [&](engine::Key k) {
        input->Push(testing_support::KeyEvent(engine::InputEvent::Type::KeyDown, k));
        Step();
        input->Push(testing_support::KeyEvent(engine::InputEvent::Type::KeyUp, k));
        Step(3);
    };
    Pause* panel = world.FindObjectOfType<Pause>();
    ASSERT_TRUE(panel);
    panel->paused = true;  // the pause panel holds the game
    press(engine::Key::K);
    EXPECT_FALSE(PlayerController::playingMission);
    // The key that closes the panel does not also continue.
    DesktopControls::bindings.proceed = {engine::Binding::Of(engine::Key::Return)};
    StepSeconds(0.3f);
    press(engine::Key::Return);  // the panel's chosen entry, Continue
    // Proves that this Return press did close the panel. The mission flag staying false below then
    // means the press was not used twice, rather than that the game was still held.
    ASSERT_FALSE(panel->paused);
    DesktopControls::bindings.proceed = {engine::Binding::Of(engine::Key::K)};
    EXPECT_FALSE(PlayerController::playingMission);
    press(engine::Key::Return);
    EXPECT_FALSE(PlayerController::playingMission) << "the default key, no longer bound";
    press(engine::Key::K);
    EXPECT_TRUE(PlayerController::playingMission);
    DesktopControls::bindings = saved;
}

TEST_F(ObjectiveObjectsTest, TheContinueButtonOfAPointNeitherStartNorFinalDoesNothing) {
    ObjectiveObjects* p = MakePoint("Aside");
    // Set by hand, so the button is on screen without the trigger or any conversation having run.
    p->showing = true;
    Step();
    TapContinue();
    // Longer than the 2.8 s within which the final points above are gone after their tap, so a
    // delayed ending would show up here.
    StepSeconds(3);
    EXPECT_TRUE(Alive("Aside"));
    EXPECT_TRUE(p->showing);
    EXPECT_FALSE(PlayerController::playingMission);
}

TEST_F(ObjectiveObjectsTest, TheConversationBoxAndButtonAt1920x1080) {
    ObjectiveObjects* p = MakeTalk("Sergeant", true, false);
    p->showing = true;
    Step(2);
    const engine::GuiPass* pass = nullptr;
    // A comparison with 0 after rfind from position 0 is a test for a prefix, so whatever follows
    // the class name in the pass name does not matter.
    for (auto& gp : gui->passes())
        if (gp.name.rfind("ObjectiveObjects", 0) == 0) pass = &gp;
    ASSERT_TRUE(pass);
    ASSERT_EQ(pass->items.size(), 2u);
    const engine::Rect box = pass->items[0].rect, button = pass->items[1].rect;
    // The box fills the bottom third of the screen: 1080 * 2 / 3 = 720 for its top and 360 for its
    // height.
    EXPECT_EQ(box, engine::Rect(0, 720, 1920, 360));
    // Every line gets a newline after it, the last one included.
    EXPECT_EQ(pass->items[0].text, "Get up to the wall.\nMove!\n");
    // A quarter of the width, centred: 1920 / 4 = 480, and (1920 - 480) / 2 = 720.
    EXPECT_FLOAT_EQ(button.x, 720);
    EXPECT_FLOAT_EQ(button.width, 480);
    EXPECT_NEAR(button.height, 140.07f, 0.01f);
    EXPECT_NEAR(button.y, 911.92f, 0.01f);
    EXPECT_EQ(pass->items[1].text, "");
    EXPECT_EQ(p->skin->box.fontSize, 45);  // three lines clear the button
}

TEST_F(ObjectiveObjectsTest, AScriptedPointPlaysItsHandsSceneHandsOutItsObjectsAndGoes) {
    // A point that is neither a start point nor part of the last mission shows itself only while a
    // mission is running.
    PlayerController::playingMission = true;
    ObjectiveObjects* p = MakePoint("Ammo Box");
    p->animatorToActivate = world.assets.Get<engine::AnimatorController>("MissionController");
    p->animationToPlay = 1;
    GameObject* shown = world.CreateObject("Shown");
    shown->SetActive(false);
    p->thingsToActivate = {shown};
    // Any angle but 0 would do: it makes the later check for 0 prove that the point turned the
    // view.
    player->yAngle = 30;
    Step();
    Enter(p);
    StepSeconds(0.35f);
    EXPECT_FALSE(player->enabled());
    EXPECT_EQ(hands->controllerName(), "MissionController");
    EXPECT_EQ(hands->GetInteger("Animation"), 1);
    EXPECT_EQ(player->yAngle, 0);  // the mission scenes play looking straight ahead
    EXPECT_TRUE(shown->activeSelf());
    // The point reports itself finished while its object still exists. The object is gone only by
    // the later check, 0.95 s after entry.
    EXPECT_TRUE(p->isFinished());
    StepSeconds(0.6f);
    EXPECT_FALSE(Alive("Ammo Box"));
    // The clip's last event installs the rifle's hands and hands control to a new player.
    StepSeconds(2);
    PlayerController* now = CurrentPlayer();
    ASSERT_TRUE(now);
    EXPECT_NE(now, player);
    EXPECT_EQ(now->handAnim->controllerName(), "DefaultController");
}

TEST_F(ObjectiveObjectsTest, AConversationWithoutLinesIsRefusedAtLoad) {
    struct Case {
        const char* flags;
        bool refused;
    } cases[] = {{"start: true", true}, {"final: true", true}, {"start: false", false}};
    for (const Case& c : cases) {
        std::string text = std::string("objects:\n  - name: Point\n    components:\n      - ObjectiveObjects:\n"
                                       "          ") + c.flags + "\n";
        std::string error;
        bool read = engine::ParseScene(text, "bad_point.yaml", &world.assets, error) != nullptr;
        EXPECT_EQ(read, !c.refused) << c.flags << ": " << error;
        if (c.refused) {
            EXPECT_NE(error.find("bad_point.yaml:4:"), std::string::npos) << error;
            EXPECT_NE(error.find("textToSay"), std::string::npos) << error;
        }
    }
}

}  // namespace
