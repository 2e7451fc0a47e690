// One fresh landing in "Omaha", played from the first frame by the touches of
// landing_run.txt (the same script makes docs/screens/landing_*.png): the run in with the
// squad, the hit and the fall, wading ashore, one death at the shingle and the carry to the
// nearest squad rifleman, who becomes the player; and a game resumed at a later phase, whose
// craft runs in again with the squad aboard, where a death hands the player to a rifleman
// still in the craft who must be able to walk out of it.

#include "game/ai/allies.h"
#include "game/mission/boat_anims.h"
#include "game/mission/phases.h"
#include "game/player/player_controller.h"
#include "game/progress/saved_data.h"

#include "engine/input/internal/input_system.h"
#include "engine/data/internal/yaml_scene_source.h"
#include "engine/input/input.h"
#include "engine/input/internal/input_script.h"
#include "tests/support/prefs_fixture.h"

#include <algorithm>
#include <map>

namespace {

const std::string kAssets = LANDFALL_ASSETS_DIR;
const std::string kScript = std::string(LANDFALL_SOURCE_DIR) + "/tests/e2e/landing_run.txt";

class LandingRun : public testing_support::PrefsWorldTest {
protected:
    void SetUp() override {
        PrefsWorldTest::SetUp();
        world.MakeCurrent();
        world.screen = {1920, 1080};
        world.assets.SetLoader(engine::MakeAssetLoader(kAssets, world.assets));
        world.scenes.SetSource(std::make_shared<engine::YamlSceneSource>(kAssets, world.assets));
        Phases::phase = 0;
        Allies::stopped = false;
        PlayerController::aimSensitivity = 240;
        PlayerController::deaths = 0;
    }
    // Runs frames until the world's frame count reaches `frame`.
    void RunTo(int frame) {
        while (world.time.frameCount < frame) Step();
    }
    PlayerController* Player() { return world.FindObjectOfType<PlayerController>(); }
    std::vector<Allies*> Squad() {
        std::vector<Allies*> out;
        for (Allies* a : world.FindObjectsOfType<Allies>())
            if (a->gameObject().name().rfind("Squad Soldier", 0) == 0) out.push_back(a);
        return out;
    }
};

TEST_F(LandingRun, FromTheCraftThroughTheFallAndAshoreToASecondLife) {
    engine::InputScript script;
    std::string error;
    ASSERT_TRUE(engine::LoadInputScript(kScript, script, error)) << error;
    engine::FitInputScript(script, world.screen.width, world.screen.height);
    world.Service<engine::InputSystem>().Schedule(script.events);
    ASSERT_TRUE(world.scenes.LoadSceneNow("Omaha", error)) << error;
    Step();

    // Riding in: the player and the six riflemen aboard.
    PlayerController* p = Player();
    ASSERT_NE(p, nullptr);
    // The fleet's craft carry theirs switched off.
    engine::GameObject* craftObject = world.Find("Landing Craft");
    ASSERT_NE(craftObject, nullptr);
    auto* craft = craftObject->GetComponent<BoatAnims>();
    ASSERT_TRUE(craft && craft->enabled());
    EXPECT_EQ(&p->transform().root(), &craft->transform());
    ASSERT_EQ(Squad().size(), 6u);
    for (Allies* a : Squad()) EXPECT_TRUE(a->transform().parent()) << a->gameObject().name();

    // 31 s: arrived; the riflemen are off and wading; the player still aboard.
    RunTo(31 * 60);
    EXPECT_EQ(craft->transform().position(), craft->end);
    for (Allies* a : Squad()) {
        EXPECT_EQ(a->transform().parent(), nullptr) << a->gameObject().name();
        EXPECT_EQ(a->currentAnim->controllerName(), "Soldier");
    }
    EXPECT_EQ(&p->transform().root(), &craft->transform());

    // 32.1 s: the hit throws the player out; looking is off during the fall.
    RunTo(1926);
    EXPECT_TRUE(world.Find("Landing Craft/Hit")->activeSelf());
    EXPECT_EQ(p->transform().parent(), nullptr);
    RunTo(1950);
    EXPECT_FLOAT_EQ(PlayerController::aimSensitivity, 0);

    // 41.5 s: standing in the surf, looking toward the land, wading.
    RunTo(2490);
    EXPECT_FLOAT_EQ(PlayerController::aimSensitivity, 240);
    engine::Vec3 at = p->transform().position();
    EXPECT_GT(at.x, 46);
    EXPECT_LT(at.x, 56);
    EXPECT_TRUE(p->handAnim->GetBool("InWater"));
    EXPECT_FLOAT_EQ(p->moveSpeed, 2);
    EXPECT_NEAR(p->transform().eulerAngles().y, 270, 0.01f);

    // The stick forward from frame 2500 to 3000: ashore, out of the water, at the shingle.
    RunTo(3040);
    at = p->transform().position();
    EXPECT_LT(at.x, 25);
    EXPECT_GT(at.y, 2.5f);  // standing on the sand, not fallen through it
    EXPECT_FALSE(p->handAnim->GetBool("InWater"));
    EXPECT_FLOAT_EQ(p->moveSpeed, 5);
    EXPECT_FALSE(p->dead);

    // Frame 3050: a lethal hit; six seconds later the player goes on as the nearest squad
    // rifleman, who is gone from the squad.
    RunTo(3050);
    p->TakeDamage(p->health);
    RunTo(3052);
    EXPECT_TRUE(p->dead);
    EXPECT_EQ(engine::Prefs::GetInt(SavedData::kDeaths), 1);
    RunTo(3052 + 5 * 60);
    ASSERT_TRUE(p->dead);
    // The beach is under fire: a rifleman may fall on the way in, so the squad is counted
    // and its places kept until the frame the player goes on as one of them.
    std::map<Allies*, engine::Vec3> lastSeen;
    while (Player() == p && world.time.frameCount < 3052 + 7 * 60) {
        lastSeen.clear();
        for (Allies* a : Squad()) lastSeen[a] = a->transform().position();
        Step();
    }
    p = Player();
    ASSERT_NE(p, nullptr);
    EXPECT_FALSE(p->dead);
    EXPECT_FLOAT_EQ(p->health, p->maxHealth);
    EXPECT_EQ(Squad().size(), lastSeen.size() - 1);
    Allies* taken = nullptr;
    for (auto& entry : lastSeen) {
        Allies* a = entry.first;
        auto squad = Squad();
        if (std::find(squad.begin(), squad.end(), a) == squad.end()) taken = a;
    }
    ASSERT_NE(taken, nullptr) << "one rifleman left the squad to be the player";
    engine::Vec3 off = lastSeen[taken] - p->transform().position();
    EXPECT_LT(glm::length(engine::Vec2(off.x, off.z)), 1.5f);  // standing where he stood
    EXPECT_GT(p->transform().position().y, 2.5f);
}

TEST_F(LandingRun, ADeathJustAfterAResumedGamesCraftArrivesGoesOnAsARiflemanWhoWalksOutOfIt) {
    engine::Prefs::SetInt(SavedData::kPhase, 4);
    SavedData::WriteBoolArray(SavedData::kGunsThatCanBeUsed, {true, false, true, true});
    std::string error;
    ASSERT_TRUE(world.scenes.LoadSceneNow("Omaha", error)) << error;
    Step();
    ASSERT_EQ(Phases::phase, 4);
    auto* craft = world.Find("Landing Craft")->GetComponent<BoatAnims>();
    ASSERT_TRUE(craft);

    // Killed a second in: the view waits high above until the squad is off the craft and then
    // goes on as the rifleman nearest to it, who has barely left his place in the hull.
    StepSeconds(1);
    PlayerController* dying = Player();
    dying->TakeDamage(dying->health);
    Step();
    ASSERT_TRUE(dying->dead);
    for (int i = 0; i < 20 * 60 && Player() == dying; ++i) Step();
    PlayerController* p = Player();
    ASSERT_NE(p, dying) << "no rifleman taken over";
    ASSERT_FALSE(p->dead);
    const engine::Vec3 start = p->transform().position();
    const engine::Vec3 bow = craft->end;
    EXPECT_LT(glm::length(engine::Vec2(start.x - bow.x, start.z - bow.z)), 6.0f) << "taken over far from the craft";

    // Facing the beach, the stick held forward for twenty seconds: out over the ramp, through
    // the surf and up the sand.
    p->xAngle = 270;
    p->maxHealth = p->health = 1e6f;  // the beach is under fire; this is about the way out
    auto& input = world.Service<engine::InputSystem>();
    auto touch = [&](engine::InputEvent::Type type, engine::Vec2 at) {
        engine::InputEvent e;
        e.type = type;
        e.finger = 3;
        e.position = at;
        input.Push(e);
    };
    const engine::Vec2 stick{400, 300};
    touch(engine::InputEvent::Type::Down, stick);
    Step(3);
    touch(engine::InputEvent::Type::Move, stick + engine::Vec2{0, 200});
    float nearest = start.x;
    for (int i = 0; i < 20 * 60 && Player() == p && !p->dead; ++i) {
        Step();
        nearest = std::min(nearest, p->transform().position().x);
    }
    ASSERT_EQ(Player(), p);
    const engine::Vec3 end = p->transform().position();
    // The craft's bow stands at x 55 and the sand begins at x 46.
    EXPECT_LT(nearest, 44.0f) << "stuck at (" << end.x << ", " << end.y << ", " << end.z << ") after starting at ("
                              << start.x << ", " << start.y << ", " << start.z << ")";
    EXPECT_GT(end.y, 2.0f);  // on the sand, not fallen through it
}

}  // namespace
