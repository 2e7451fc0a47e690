// Controllers and clips with an error are refused with the field that is wrong.

#include "tests/engine/anim/anim_fixtures.h"

namespace {

using namespace anim_test;
using engine::AnimatorConditionMode;
using P = engine::AnimatorParameterType;

TEST(AnimationAssetTest, BadControllersAreRefusedNamingTheField) {
    struct Row {
        const char* what;
        std::function<void(AnimatorController&)> spoil;
        const char* error;
    };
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
        AnimatorController c;
        c.name = "Hands";
        c.parameters = {Param("Fire", P::Trigger)};
        c.states = {State("Idle"), State("Fire")};
        c.transitions = {Go("Idle", "Fire", {When("Fire")})};
        r.spoil(c);
        std::string error;
        EXPECT_FALSE(c.OnLoaded(error)) << r.what;
        EXPECT_NE(error.find(r.error), std::string::npos) << r.what << ": " << error;
        EXPECT_FALSE(c.ready()) << r.what;
    }
}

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
    c->states = {State("Idle")};
    auto* a = world.CreateObject("O")->AddComponent<engine::Animator>();
    a->SetController(engine::AnimatorControllerRef(c));
    EXPECT_EQ(a->controllerName(), "");
    EXPECT_TRUE(log.Contains("Raw"));
}

}  // namespace
