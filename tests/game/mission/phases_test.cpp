// Phases: objectives found complete once each, the advance and what it saves, the last phase,
// resuming a stored phase (also one past the last), and phase lists that do not fit.

#include "game/mission/boat_anims.h"
#include "game/mission/phases.h"
#include "game/player/player_controller.h"
#include "game/progress/saved_data.h"

#include "engine/data/internal/data_files.h"
#include "engine/prefs/prefs.h"
#include "tests/game/player/player_fixture.h"

namespace {

using engine::GameObject;
using engine::Prefs;

class PhasesTest : public player_test::PlayerTest {
protected:
    Phases* phases = nullptr;
    BoatAnims* boat = nullptr;
    BoatAnims* fleetBoat = nullptr;  // one of the fleet's craft: its run in switched off
    std::vector<GameObject*> contents;
    std::vector<GameObject*> targets;  // objects that objectives wait for

    void SetUp() override {
        PlayerTest::SetUp();
        Phases::phase = 0;
        Prefs::DeleteAll();
    }

    // `perPhase[i]` objectives for phase i, each waiting for an object of its own; phase
    // contents all inactive but phase 0's. Built in one batch, as a scene load is.
    void Build(const std::vector<int>& perPhase) {
        MakePlayer();
        engine::World::Batch batch(world);
        // The fleet's craft come before the player's in the scene.
        fleetBoat = world.CreateObject("Fleet Craft")->AddComponent<BoatAnims>();
        fleetBoat->SetEnabled(false);
        boat = world.CreateObject("Craft")->AddComponent<BoatAnims>();
        GameObject* root = world.CreateObject("Phases");
        int n = static_cast<int>(perPhase.size());
        std::vector<engine::Ref<engine::BoxCollider>> points;
        std::vector<engine::Ref<GameObject>> objects;
        std::vector<ObjectivesInPhase> lists;
        for (int i = 0; i < n; ++i) {
            GameObject* p = world.CreateObject("Point " + std::to_string(i));
            p->transform().SetPosition({10.0f * (i + 1), 0.95f, 0});
            points.push_back(p->AddComponent<engine::BoxCollider>());
            GameObject* c = world.CreateObject("Content " + std::to_string(i));
            c->SetActive(i == 0);
            contents.push_back(c);
            objects.push_back(c);
            ObjectivesInPhase list;
            for (int k = 0; k < perPhase[static_cast<size_t>(i)]; ++k) {
                GameObject* t = world.CreateObject("Target " + std::to_string(i) + "." + std::to_string(k));
                targets.push_back(t);
                Objectives o;
                o.destroyObject = t;
                list.objectivesInPhase.push_back(o);
            }
            lists.push_back(list);
        }
        phases = root->AddComponent<Phases>();
        phases->phasePoints = points;
        phases->phaseObjects = objects;
        phases->objectivesPerPhase = lists;
        phases->player = &player->gameObject();
    }
    void Kill(GameObject* o) {
        // Destruction takes effect at the end of the frame; the check sees it the next.
        world.Destroy(o);
        Step(2);
    }
};

TEST_F(PhasesTest, ObjectivesCompletingInAnyOrderAreCountedOnceAndTheLastOneAdvances) {
    struct Case {
        const char* what;
        std::vector<int> order;  // indices of phase 0's three targets, destroyed one a frame
    } cases[] = {{"in list order", {0, 1, 2}}, {"backwards", {2, 1, 0}}, {"middle first", {1, 2, 0}}};
    for (const Case& c : cases) {
        SetUp();
        contents.clear();
        targets.clear();
        Build({3, 1});
        Step();
        for (size_t k = 0; k < c.order.size(); ++k) {
            EXPECT_EQ(Phases::phase, 0) << c.what << " before target " << k;
            Kill(targets[static_cast<size_t>(c.order[k])]);
            Step(3);  // a complete objective found again on later frames is not counted again
        }
        EXPECT_EQ(Phases::phase, 1) << c.what;
        EXPECT_EQ(Prefs::GetInt(SavedData::kPhase), 1) << c.what;
        EXPECT_EQ(SavedData::ReadBoolArray(SavedData::kGunsThatCanBeUsed), player->gunsThatCanBeUsed) << c.what;
        EXPECT_TRUE(contents[1]->activeSelf()) << c.what;
        ASSERT_EQ(phases->objectivesPerPhase.size(), 1u) << c.what;
        EXPECT_EQ(phases->objectivesPerPhase[0].objectivesComplete, 0) << c.what;
        world.DestroySceneObjects();
        world.FlushDestruction();
    }
}

TEST_F(PhasesTest, EmptyPhasesAndUnsetObjectivesPassOnTheirFirstFrame) {
    // Phase 0 waits for nothing, phase 1 for an objective whose object was never set, phase 2
    // for a real one: two advances in two frames, then the wait.
    Build({0, 0, 1});
    Objectives unset;
    phases->objectivesPerPhase[1].objectivesInPhase.push_back(unset);
    Step();
    EXPECT_EQ(Phases::phase, 1);
    Step();
    EXPECT_EQ(Phases::phase, 2);
    Step(5);
    EXPECT_EQ(Phases::phase, 2);
    EXPECT_TRUE(contents[2]->activeSelf());
}

TEST_F(PhasesTest, TheLastPhaseEndsWithoutSavingOrAdvancing) {
    Build({1, 1});
    Kill(targets[0]);
    ASSERT_EQ(Phases::phase, 1);
    Prefs::DeleteAll();
    Kill(targets[1]);
    Step(3);
    EXPECT_EQ(Phases::phase, 1);
    EXPECT_FALSE(Prefs::HasKey(SavedData::kPhase));
    EXPECT_FALSE(Prefs::HasKey(SavedData::kGunsThatCanBeUsed));
    EXPECT_TRUE(phases->objectivesPerPhase.empty());
}

TEST_F(PhasesTest, AStoredPhaseIsResumedAtItsPointWithItsWeaponsAndPastTheLastIsClamped) {
    struct Case {
        int stored;
        int resumed;       // the phase played
        bool logged;       // one line about a stored phase past the last
    } cases[] = {{0, 0, false}, {2, 2, false}, {3, 3, false}, {4, 4, false}, {9, 4, true}, {-3, 0, false}};
    for (const Case& c : cases) {
        SetUp();
        contents.clear();
        targets.clear();
        Prefs::SetInt(SavedData::kPhase, c.stored);
        SavedData::WriteBoolArray(SavedData::kGunsThatCanBeUsed, {true, false, false, true});
        testing_support::LogCapture log;
        Build({1, 1, 1, 1, 1});  // the restore runs as the scene's objects are created
        EXPECT_EQ(log.Contains("past the last phase"), c.logged) << c.stored;
        Step();
        EXPECT_EQ(Phases::phase, c.resumed) << c.stored;
        EXPECT_EQ(phases->objectivesPerPhase.size(), static_cast<size_t>(5 - c.resumed)) << c.stored;
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(contents[static_cast<size_t>(i)]->activeSelf(), i == c.resumed) << c.stored << " content " << i;
        if (c.resumed == 0) {
            // As the scene has it: the player where it stands, the craft's approach unchanged.
            EXPECT_NEAR(player->transform().position().x, 0, 0.2f) << c.stored;
            EXPECT_EQ(boat->travelTime, 30) << c.stored;
        } else {
            EXPECT_NEAR(player->transform().position().x, 10.0f * (c.resumed + 1), 0.2f) << c.stored;
            EXPECT_EQ(boat->travelTime, 2) << c.stored;
            EXPECT_EQ(fleetBoat->travelTime, 30) << c.stored;
            EXPECT_TRUE(player->spawned) << c.stored;
            EXPECT_EQ(player->gunsThatCanBeUsed, (std::vector<bool>{true, false, false, true})) << c.stored;
        }
        world.DestroySceneObjects();
        world.FlushDestruction();
    }
}

TEST_F(PhasesTest, StoredWeaponFlagsOfAnotherLengthAreFittedToThePlayersWeapons) {
    struct Case {
        std::vector<bool> stored;
        std::vector<bool> expected;  // the template unlocks all four
    } cases[] = {{{}, {true, true, true, true}},
                 {{false, true}, {false, true, true, true}},
                 {{false, false, false, false, true, true}, {false, false, false, false}}};
    for (const Case& c : cases) {
        SetUp();
        contents.clear();
        targets.clear();
        Prefs::SetInt(SavedData::kPhase, 1);
        SavedData::WriteBoolArray(SavedData::kGunsThatCanBeUsed, c.stored);
        Build({1, 1});
        EXPECT_EQ(player->gunsThatCanBeUsed, c.expected) << c.stored.size();
        world.DestroySceneObjects();
        world.FlushDestruction();
    }
}

TEST_F(PhasesTest, PhaseListsShorterThanThePhasePointsAreRefusedAtLoad) {
    struct Case {
        const char* lists;
        const char* where;
        const char* message;
    } cases[] = {
        {"objectivesPerPhase: [{}]\n          phaseObjects: [\"@A\", \"@B\"]", "bad_phases.yaml:8:",
         "objectivesPerPhase has 1 entries for 2 phasePoints"},
        {"objectivesPerPhase: [{}, {}]\n          phaseObjects: [\"@A\"]", "bad_phases.yaml:8:",
         "phaseObjects has 1 entries for 2 phasePoints"},
        {"objectivesPerPhase: [{objectivesInPhase: [{destroyObject: \"@Nowhere\"}]}, {}]\n          "
         "phaseObjects: [\"@A\", \"@B\"]", "bad_phases.yaml:10:", "nothing at \"@Nowhere\""},
    };
    for (const Case& c : cases) {
        std::string text = std::string("objects:\n  - name: A\n    components: [BoxCollider]\n  - name: B\n"
                                       "    components: [BoxCollider]\n  - name: Mission\n    components:\n"
                                       "      - Phases:\n          phasePoints: [\"@A\", \"@B\"]\n          ") +
                           c.lists + "\n";
        std::string error;
        EXPECT_EQ(engine::ParseScene(text, "bad_phases.yaml", &world.assets, error), nullptr) << c.message;
        EXPECT_NE(error.find(c.where), std::string::npos) << error;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

}  // namespace
