// Controllers and clips with an error are refused with the field that is wrong.

#include "tests/engine/anim/anim_fixtures.h"
#include "tests/support/shipped_assets.h"

namespace {

// Global because the animator creates the calls by method name and the test has no other channel
// to them. It outlives a test, so clear it before the part whose calls are compared.
std::vector<std::string> gCalls;

// Answers the events of the shipped hands clips, as the hands rig does.
class AnimTestHandsRig : public engine::Component {
    COMPONENT(AnimTestHandsRig)
public:
    void Shoot() { gCalls.push_back("Shoot"); }
    void Reload() { gCalls.push_back("Reload"); }
    void StartReload() { gCalls.push_back("StartReload"); }
    void StopReload() { gCalls.push_back("StopReload"); }
    void PlayReloadSound(int i) { gCalls.push_back("PlayReloadSound " + std::to_string(i)); }
};

}  // namespace

// Clip events name their method by string, and this list is what ties those names to the class: a
// method added above for a new event belongs here too.
REFLECT(AnimTestHandsRig, METHODS(Shoot, Reload, StartReload, StopReload, PlayReloadSound))

namespace {

using namespace anim_test;
using engine::AnimatorConditionMode;
using P = engine::AnimatorParameterType;

// Each row breaks one thing in a controller that is otherwise valid, so the refusal can be traced
// to that field. The expected text is the start or a part of the message, path first, as in
// "transitions[0].to".
TEST(AnimationAssetTest, BadControllersAreRefusedNamingTheField) {
    struct Row {
        const char* what;
        std::function<void(AnimatorController&)> spoil;
        const char* error;
    };
    // Some edits break more than they name. Clearing the states also clears the transitions, which
    // would otherwise point at nothing; renaming states[1] to "Idle" also leaves the transition's
    // target "Fire" without a state, and the message must still contain the duplicate.
    const Row rows[] = {
        {"no states", [](AnimatorController& c) { c.states.clear(); c.transitions.clear(); }, "states:"},
        {"twice the same state", [](AnimatorController& c) { c.states[1].name = "Idle"; },
         "states[1].name: \"Idle\" is given twice"},
        {"unknown entry", [](AnimatorController& c) { c.entryState = "Run"; }, "entryState: no state named \"Run\""},
        {"unknown target", [](AnimatorController& c) { c.transitions[0].to = "Fier"; },
         "transitions[0].to: no state named \"Fier\""},
        {"unknown source", [](AnimatorController& c) { c.transitions[0].from = "Walk"; },
         "transitions[0].from: no state named \"Walk\""},
        {"both from and any state", [](AnimatorController& c) { c.transitions[0].anyState = true; },
         "transitions[0]: give either"},
        {"unknown parameter", [](AnimatorController& c) { c.transitions[0].conditions[0].parameter = "Shoot"; },
         "transitions[0].conditions[0].parameter: no parameter named \"Shoot\""},
        {"mode unfit for the type",
         [](AnimatorController& c) { c.transitions[0].conditions[0].mode = AnimatorConditionMode::Greater; },
         "transitions[0].conditions[0].mode: Greater cannot test the Trigger \"Fire\""},
        {"neither condition nor exit time", [](AnimatorController& c) { c.transitions[0].conditions.clear(); },
         "transitions[0]: a transition needs a condition or an exit time"},
        {"negative speed", [](AnimatorController& c) { c.states[0].speed = -1; }, "states[0].speed"},
        {"twice the same parameter", [](AnimatorController& c) { c.parameters.push_back(c.parameters[0]); },
         "parameters[1].name: \"Fire\" is given twice"},
    };
    for (const Row& r : rows) {
        // Built anew for each row, so one row's damage does not carry into the next. Two states,
        // one trigger and one transition are the least that gives every row something to spoil.
        AnimatorController c;
        c.name = "Hands";
        c.parameters = {Param("Fire", P::Trigger)};
        c.states = {State("Idle"), State("Fire")};
        c.transitions = {Go("Idle", "Fire", {When("Fire")})};
        r.spoil(c);
        std::string error;
        EXPECT_FALSE(c.OnLoaded(error)) << r.what;
        // A substring search, so the message may say more than the row gives; adding the whole
        // message to the output shows what was reported instead.
        EXPECT_NE(error.find(r.error), std::string::npos) << r.what << ": " << error;
        EXPECT_FALSE(c.ready()) << r.what;
    }
}

// The same scheme for clips: the sound one is 1 s long, with an event at 0.5 and a track holding a
// single position key at 0. Moving the event to 2 puts it beyond the length of 1, and clearing the
// keys leaves the track with nothing to move.
TEST(AnimationAssetTest, BadClipsAreRefusedNamingTheField) {
    struct Row {
        const char* what;
        std::function<void(AnimationClip&)> spoil;
        const char* error;
    };
    const Row rows[] = {
        {"zero length", [](AnimationClip& c) { c.length = 0; }, "length:"},
        {"event past the end", [](AnimationClip& c) { c.events[0].time = 2; }, "events[0].time: 2 lies outside"},
        {"event without a method", [](AnimationClip& c) { c.events[0].method.clear(); }, "events[0].method"},
        {"empty track", [](AnimationClip& c) { c.tracks[0].position.clear(); }, "tracks[0]: a track keys"},
        {"negative key time", [](AnimationClip& c) { c.tracks[0].position[0].time = -1; },
         "tracks[0].position[0].time"},
    };
    for (const Row& r : rows) {
        AnimationClip c;
        c.length = 1;
        c.events = {Event(0.5f, "Shoot")};
        engine::AnimationTrack t;
        t.position = {{0, engine::Vec3(0)}};
        c.tracks = {t};
        r.spoil(c);
        std::string error;
        EXPECT_FALSE(c.OnLoaded(error)) << r.what;
        EXPECT_NE(error.find(r.error), std::string::npos) << r.what << ": " << error;
    }
}

TEST(AnimationAssetTest, AnUncheckedControllerInstallsAsNone) {
    testing_support::LogCapture log;
    engine::World world;
    auto c = std::make_shared<AnimatorController>();
    c->name = "Raw";
    // The content is valid and OnLoaded is deliberately not called, so the skipped check is the
    // only reason for the animator to turn the controller down.
    c->states = {State("Idle")};
    auto* a = world.CreateObject("O")->AddComponent<engine::Animator>();
    a->SetController(engine::AnimatorControllerRef(c));
    EXPECT_EQ(a->controllerName(), "");
    // The log line has to name the controller, since controllerName() is empty and gives no clue
    // to which one was turned down.
    EXPECT_TRUE(log.Contains("Raw"));
}

}  // namespace

TEST(AnimationAssetTest, EveryShippedControllerAndClipLoads) {
    testing_support::ShippedAssets shipped;
    for (auto [kind, folder] : {std::pair{"controller", "controllers"}, std::pair{"anim", "anims"}}) {
        auto names = testing_support::ShippedAssets::Names(folder);
        // Without this an empty or misnamed folder would pass, as the loop below would have
        // nothing to load.
        EXPECT_FALSE(names.empty()) << folder;
        for (const std::string& name : names) {
            std::string error;
            EXPECT_TRUE(shipped.Load(kind, name, error)) << error;
        }
    }
}

// Derives from WorldTest only to get a world and stepping under its own suite name.
class ShippedHandsTest : public testing_support::WorldTest {};

TEST_F(ShippedHandsTest, TheDefaultHandsFireReloadAndMoveTheArms) {
    testing_support::ShippedAssets shipped;
    std::string error;
    auto asset = shipped.Load("controller", "DefaultController", error);
    ASSERT_TRUE(asset) << error;
    gCalls.clear();
    auto* hands = world.CreateObject("Hands");
    // The arms hang under the animator's object because tracks find the transforms they move by a
    // path of child names.
    auto* arms = world.CreateObject("Arms", &hands->transform());
    hands->AddComponent<AnimTestHandsRig>();
    auto* a = hands->AddComponent<engine::Animator>();
    // Load returns a general asset pointer; the cast gives null if the file turned out to hold
    // another kind of asset.
    a->SetController(engine::AnimatorControllerRef(std::dynamic_pointer_cast<const AnimatorController>(asset)));
    EXPECT_TRUE(a->GetBool("InWater"));
    // InWater starts out true in the shipped controller, so it is cleared first; the checks below
    // start from Idle on dry land.
    a->SetBool("InWater", false);
    Step(2);
    ASSERT_EQ(a->currentStateName(), "Idle");

    a->SetTrigger("Fire");
    Step();
    EXPECT_EQ(a->currentStateName(), "Fire");
    Step(2);
    EXPECT_LT(arms->transform().localPosition().z, 0.4f - 0.01f);  // the kick
    EXPECT_EQ(gCalls, (std::vector<std::string>{"Shoot"}));

    // Drops the "Shoot" from above, so the list below holds the reload alone.
    gCalls.clear();
    a->SetTrigger("Reload");
    StepSeconds(2);
    // Comparing the whole vector checks the order as well, and fails on an extra or repeated call.
    // The two seconds stepped must cover the reload and the way back to Idle.
    EXPECT_EQ(gCalls, (std::vector<std::string>{"StartReload", "PlayReloadSound 0", "Reload", "StopReload"}));
    EXPECT_EQ(a->currentStateName(), "Idle");
}
