// The mission as the game plays it: "Omaha" loaded from assets/, the player put ashore at the
// obstacle belt as the landing leaves him, then walked through phase 0 by touches alone (the
// virtual stick and the conversations' continue buttons) into phase 1, which is saved; and a
// game resumed at each later phase.

#include "game/frontend/fade.h"
#include "game/frontend/fade_gui.h"
#include "game/frontend/main_menu.h"
#include "game/frontend/music.h"
#include "game/mission/compass.h"
#include "game/mission/objective_objects.h"
#include "game/mission/kill_objectives.h"
#include "game/mission/phases.h"
#include "game/player/hand_anim_events.h"
#include "game/player/player_controller.h"
#include "game/progress/saved_data.h"

#include "engine/input/internal/input_system.h"
#include "engine/data/internal/yaml_scene_source.h"
#include "engine/gui/internal/gui_system.h"
#include "engine/audio/audio_source.h"
#include "engine/input/input.h"
#include "engine/physics/character_controller.h"
#include "engine/prefs/prefs.h"
#include "engine/terrain/terrain.h"
#include "tests/support/prefs_fixture.h"

#include <functional>
#include <iostream>

namespace {

const std::string kAssets = LANDFALL_ASSETS_DIR;
constexpr int W = 1920, H = 1080;
constexpr engine::Vec2 kStick{400, 300};  // where the thumb goes down, bottom left
constexpr int kThumb = 3, kFinger = 4;

class MissionPhaseTest : public testing_support::PrefsWorldTest {
protected:
    engine::InputSystem* input = nullptr;

    void SetUp() override {
        PrefsWorldTest::SetUp();
        world.MakeCurrent();
        world.screen = {W, H};
        world.assets.SetLoader(engine::MakeAssetLoader(kAssets, world.assets));
        world.scenes.SetSource(std::make_shared<engine::YamlSceneSource>(kAssets, world.assets));
        // The end of the game loads the first scene of the build list.
        world.scenes.SetBuildList({"Main Menu", "Omaha"});
        input = &world.Service<engine::InputSystem>();
        world.Service<engine::GuiSystem>();
        Phases::phase = 0;
        PlayerController::playingMission = false;
        ObjectiveObjects::ResetFinalConversations();
        MainMenu::medalsEarned.assign(6, false);
    }

    void Touch(engine::InputEvent::Type type, int finger, engine::Vec2 p) {
        engine::InputEvent e;
        e.type = type;
        e.finger = finger;
        e.position = p;
        input->Push(e);
    }
    PlayerController* Player() { return world.FindObjectOfType<PlayerController>(); }
    engine::GameObject* Point(const std::string& name) {
        for (auto& o : world.objects())
            if (o->name() == name && o->GetComponent<ObjectiveObjects>()) return o.get();
        return nullptr;
    }
    // Steps until `done` holds; false after `seconds` without.
    bool StepUntil(const std::function<bool()>& done, float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / kDt); ++i) {
            if (done()) return true;
            Step();
        }
        return done();
    }
    // The thumb on the stick, pushed all the way forward until `done`, then lifted. The player
    // object is replaced after every scripted scene, and a new one only takes up a thumb that
    // goes down after it exists.
    bool WalkUntil(const std::function<bool()>& done, float seconds) {
        Touch(engine::InputEvent::Type::Down, kThumb, kStick);
        Step(3);
        Touch(engine::InputEvent::Type::Move, kThumb, kStick + engine::Vec2{0, 200});
        bool ok = StepUntil(done, seconds);
        Touch(engine::InputEvent::Type::Up, kThumb, kStick + engine::Vec2{0, 200});
        Step(2);
        return ok;
    }
    // A tap in the middle of the conversation's continue button.
    void TapContinue() {
        // A screen still dipped to black takes the press, as it would a thumb's.
        StepUntil([] { return Fade::alphaVal == 0; }, 3);
        engine::Rect b = ObjectiveObjects::ButtonRect(W, H);
        engine::Vec2 p{b.x + b.width / 2, H - (b.y + b.height / 2)};
        Touch(engine::InputEvent::Type::Down, kFinger, p);
        Step();
        Touch(engine::InputEvent::Type::Up, kFinger, p);
        Step();
    }
    bool Showing(const std::string& point) {
        engine::GameObject* o = Point(point);
        return o && o->GetComponent<ObjectiveObjects>()->showing;
    }
    bool Gone(const std::string& point) { return Point(point) == nullptr; }
    bool InControl() { return Player() && Player()->isActiveAndEnabled(); }

    // The player arrives at a point as the compass leads there: it must be showing. A
    // conversation is clicked through; then the point goes and control comes back.
    void Visit(const std::string& name) {
        engine::GameObject* o = Point(name);
        ASSERT_TRUE(o) << name;
        ASSERT_TRUE(StepUntil([&] { return o->tag() == "Objective"; }, 1))
            << name << " is not showing in phase " << Phases::phase;
        auto* point = o->GetComponent<ObjectiveObjects>();
        point->OnTriggerEnter(*Player()->GetComponent<engine::CharacterController>());
        if (point->start || point->final) {
            ASSERT_TRUE(StepUntil([&] { return Showing(name); }, 2)) << name;
            TapContinue();
        }
        if (point->endOfGame) return;
        ASSERT_TRUE(StepUntil([&] { return Gone(name); }, 4)) << name;
        ASSERT_TRUE(StepUntil([&] { return InControl(); }, 5)) << "no control back after " << name;
        Step(2);
    }
    // What the player's shots would do to every gunner a destruction objective lists.
    void KillCrews(const std::string& objective) {
        engine::GameObject* o = world.Find(objective);
        ASSERT_TRUE(o) << objective;
        auto* k = o->GetComponent<KillObjectives>();
        ASSERT_TRUE(k) << objective;
        ASSERT_FALSE(k->objectsToBeDestroyed.empty());
        for (auto& crew : k->objectsToBeDestroyed) {
            ASSERT_TRUE(crew) << objective;
            world.Destroy(crew.get());
        }
        Step(3);
    }
};

TEST_F(MissionPhaseTest, PhaseZeroPlayedByTouchesSavesPhaseOneAndTheWeapons) {
    std::string error;
    ASSERT_TRUE(world.scenes.LoadSceneNow("Omaha", error)) << error;
    Step();
    auto* phases = world.FindObjectOfType<Phases>();
    ASSERT_TRUE(phases);
    EXPECT_EQ(phases->phasePoints.size(), 5u);

    // Ashore as the landing leaves the player: off the craft, a few steps seaward of the
    // sergeant, facing up the beach, and handed a fresh player object that can walk.
    PlayerController* first = Player();
    ASSERT_TRUE(first);
    auto* terrain = world.FindObjectOfType<engine::Terrain>();
    first->transform().SetParent(nullptr, true);
    first->transform().SetPosition({40.5f, terrain->HeightAt(40.5f, 40.2f) + 1.0f, 40.2f});
    first->xAngle = 270;
    first->handAnim->GetComponent<HandAnimEvents>()->ReactivatePlayer();
    Step(2);
    ASSERT_NE(Player(), first);
    // The turrets and riflemen of the battlefield fire on the beach; this run is about the
    // mission, so the player outlasts them.
    Player()->maxHealth = Player()->health = 1e6f;
    // The intro card covers the screen, and takes its presses, until it has faded out.
    ASSERT_TRUE(StepUntil([&] { return Fade::alphaVal == 0; }, 20)) << "the intro card never cleared";

    ASSERT_TRUE(WalkUntil([&] { return Showing("Sergeant Belt"); }, 6)) << "the sergeant's conversation did not open";
    TapContinue();
    ASSERT_TRUE(StepUntil([&] { return Gone("Sergeant Belt"); }, 4));
    EXPECT_TRUE(PlayerController::playingMission);

    ASSERT_TRUE(WalkUntil([&] { return Gone("Reach Shingle"); }, 10)) << "never reached the shingle";
    ASSERT_TRUE(StepUntil([&] { return Player() && Player()->isActiveAndEnabled(); }, 3));
    ASSERT_TRUE(WalkUntil([&] { return Gone("Ammo Box"); }, 6)) << "never took the ammunition box";
    EXPECT_EQ(world.Find("Ammunition"), nullptr);
    ASSERT_TRUE(StepUntil([&] { return Player() && Player()->isActiveAndEnabled(); }, 4));

    ASSERT_TRUE(WalkUntil([&] { return Showing("Sergeant Wall"); }, 6)) << "the sergeant at the wall did not talk";
    EXPECT_EQ(engine::Prefs::GetInt(SavedData::kPhase, -1), -1);
    TapContinue();
    ASSERT_TRUE(StepUntil([&] { return Phases::phase == 1; }, 5));
    // The saving notice fades in on the player's overlay (read by name: the overlay's own
    // fields are its business).
    Step(10);
    if (auto* fade = world.FindObjectOfType<FadeGUI>()) {
        const engine::FieldInfo* saving = fade->GetClass().FindField("savingAlpha");
        ASSERT_TRUE(saving);
        EXPECT_GT(*static_cast<const float*>(saving->Get(static_cast<const void*>(fade))), 0);
    }

    EXPECT_EQ(engine::Prefs::GetInt(SavedData::kPhase, -1), 1);
    EXPECT_EQ(SavedData::ReadBoolArray(SavedData::kGunsThatCanBeUsed), (std::vector<bool>{true, false, true, false}));
    EXPECT_FALSE(PlayerController::playingMission);
    EXPECT_TRUE(world.Find("Mission/Phase 1")->activeSelf());
    EXPECT_EQ(ObjectiveObjects::finalConversations(), 1);
}

TEST_F(MissionPhaseTest, AGameResumedAtEachPhaseStartsAtItsPointWithItsFirstPointShowing) {
    struct Case {
        int phase;
        const char* firstPoint;  // shown to a player between missions
    } cases[] = {{1, "Lieutenant Start"}, {2, "Sniper Start"}, {3, "Medic Start"}, {4, "Command Post"}};
    for (const Case& c : cases) {
        engine::Prefs::SetInt(SavedData::kPhase, c.phase);
        SavedData::WriteBoolArray(SavedData::kGunsThatCanBeUsed, {true, false, true, true});
        PlayerController::playingMission = true;  // as a quit in the middle of a mission leaves it
        PlayerController::mentalHealth = 0;       // as the program starts
        std::string error;
        ASSERT_TRUE(world.scenes.LoadSceneNow("Omaha", error)) << error;
        Step(3);
        EXPECT_EQ(Phases::phase, c.phase);
        auto* phases = world.FindObjectOfType<Phases>();
        PlayerController* p = Player();
        ASSERT_TRUE(p && phases);
        const engine::Vec3 at = phases->phasePoints[static_cast<size_t>(c.phase)]->transform().position();
        EXPECT_LT(std::abs(p->transform().position().x - at.x) + std::abs(p->transform().position().z - at.z), 0.5f)
            << c.phase;
        EXPECT_EQ(p->gunsThatCanBeUsed, (std::vector<bool>{true, false, true, true})) << c.phase;
        engine::GameObject* first = Point(c.firstPoint);
        ASSERT_TRUE(first) << c.firstPoint;
        EXPECT_EQ(first->tag(), "Objective") << c.firstPoint;
        // Track 1 from phase 3 on; silence when resuming anywhere else (a second out, a second in).
        StepSeconds(2.2f);
        if (auto* music = world.FindObjectOfType<Music>()) {
            auto* source = music->GetComponent<engine::AudioSource>();
            ASSERT_TRUE(source);
            const bool advance = source->clip && source->clip->name == "MissionAdvance";
            EXPECT_EQ(advance, c.phase == 3) << c.phase;
            EXPECT_NEAR(source->volume, c.phase == 3 ? 0.6f : 0.0f, 0.01f) << c.phase;
        }
        // No intro card: the black the scene begins with clears.
        StepSeconds(1);
        EXPECT_EQ(Fade::alphaVal, 0) << c.phase << ": the resumed game stays black";
        EXPECT_EQ(PlayerController::mentalHealth, p->maxMentalHealth) << c.phase << ": the mind of a program's start";
        Phases::phase = 0;
    }
}

TEST_F(MissionPhaseTest, TheWholeStoryPlaysFromTheBeltToTheCommandPost) {
    std::string error;
    ASSERT_TRUE(world.scenes.LoadSceneNow("Omaha", error)) << error;
    Step();
    PlayerController* first = Player();
    ASSERT_TRUE(first);
    first->transform().SetParent(nullptr, true);
    first->handAnim->GetComponent<HandAnimEvents>()->ReactivatePlayer();
    Step(2);
    Player()->maxHealth = Player()->health = 1e6f;
    const size_t mines = world.FindGameObjectsWithTag("Bomb").size();

    for (const char* p : {"Sergeant Belt", "Reach Shingle", "Ammo Box", "Sergeant Wall"}) Visit(p);
    ASSERT_TRUE(StepUntil([] { return Phases::phase == 1; }, 2));

    for (const char* p : {"Lieutenant Start", "Mine Gap", "Lieutenant Final"}) Visit(p);
    EXPECT_EQ(world.FindGameObjectsWithTag("Bomb").size(), mines - 1);
    KillCrews("Mission/Phase 1/Nest Crews");
    ASSERT_TRUE(StepUntil([] { return Phases::phase == 2; }, 2));

    Visit("Sniper Start");
    EXPECT_EQ(Player()->currentGun->gameObject().name(), "springfield");
    EXPECT_EQ(Player()->handAnim->controllerName(), "PickupSniper");
    KillCrews("Mission/Phase 2/Bunker Crews");
    // During the mission the needle leads on to the sniper, whose point waits for the crews.
    auto* compass = world.FindObjectOfType<Compass>();
    ASSERT_TRUE(compass && Point("Sniper Final"));
    EXPECT_EQ(compass->target.get(), &Point("Sniper Final")->transform());
    Visit("Sniper Final");
    ASSERT_TRUE(StepUntil([] { return Phases::phase == 3; }, 2));
    EXPECT_EQ(SavedData::ReadBoolArray(SavedData::kGunsThatCanBeUsed), (std::vector<bool>{true, false, true, true}));

    Visit("Medic Start");
    Visit("Wounded Man Point");
    EXPECT_FALSE(world.Find("Mission/Phase 3/Wounded Man"));
    EXPECT_TRUE(world.Find("Mission/Phase 3/Carried Body"));
    Visit("Medic Final");
    EXPECT_TRUE(PlayerController::playingMission);  // second to last: the mission runs on
    EXPECT_EQ(Player()->currentGun->gameObject().name(), "Thompson");
    ASSERT_TRUE(StepUntil([] { return Phases::phase == 4; }, 2));
    EXPECT_EQ(SavedData::ReadBoolArray(SavedData::kGunsThatCanBeUsed), (std::vector<bool>{true, true, true, true}));

    Visit("Command Post");
    Visit("Captain Point");
    EXPECT_EQ(ObjectiveObjects::finalConversations(), 5);
    EXPECT_TRUE(MainMenu::medalsEarned[3]);
    EXPECT_TRUE(MainMenu::medalsEarned[5]);
    Visit("Last Word");
    // The finished mission is stored as it hands over to the menu, whose closing sequence then
    // takes the store in hand.
    ASSERT_TRUE(StepUntil([&] { return engine::Prefs::GetString(SavedData::kFinished) == "True"; }, 3));
    EXPECT_EQ(engine::Prefs::GetInt(SavedData::kPhase), 4);
    ASSERT_TRUE(StepUntil([&] { return world.scenes.activeSceneName() == "Main Menu"; }, 3));
}

}  // namespace
