// Animation events: each fires once every time playback passes its moment, whatever the frame
// length, and reaches every component of the animator's object that has the method.

#include "tests/engine/anim/anim_fixtures.h"

#include <map>

namespace {

// One call as the listener saw it. Arguments are kept as text so that float, int and string calls
// fit one list and compare the same way.
struct Heard {
    std::string method;
    std::string arg;
};
std::vector<Heard> gHeard;

// Has one method for each kind of argument an event can carry: none, float, int and string. Each
// only records itself, apart from Swap, which also changes the animator while it is in the middle
// of firing.
class AnimTestListener : public engine::Component {
    COMPONENT(AnimTestListener)
public:
    void Hit() { gHeard.push_back({"Hit", ""}); }
    void At(float t) { gHeard.push_back({"At", std::to_string(t)}); }
    void Take(int i) { gHeard.push_back({"Take", std::to_string(i)}); }
    void Say(std::string s) { gHeard.push_back({"Say", s}); }
    // Installs `next` from inside an event, as a hands rig swaps its controller.
    void Swap() {
        gHeard.push_back({"Swap", ""});
        GetComponent<engine::Animator>()->SetController(next);
    }
    // To be set before the step that fires Swap; until then it refers to no controller.
    engine::AnimatorControllerRef next;
};

// Shares the method name Hit with the first listener but records another word, so a test can tell
// which component was reached.
class AnimTestSecondListener : public engine::Component {
    COMPONENT(AnimTestSecondListener)
public:
    void Hit() { gHeard.push_back({"SecondHit", ""}); }
};

}  // namespace

REFLECT(AnimTestListener, METHODS(Hit, At, Take, Say, Swap))
REFLECT(AnimTestSecondListener, METHODS(Hit))

namespace {

using namespace anim_test;

class AnimationEventTest : public testing_support::WorldTest {
protected:
    // gHeard outlives a test, and leftovers from an earlier one would add to the counts.
    void SetUp() override { gHeard.clear(); }

    // The listener sits on the animator's own object, where events are delivered, and is kept in
    // `listener` for tests that need to prepare it.
    engine::Animator* Rig(std::shared_ptr<AnimatorController> c) {
        auto* o = world.CreateObject("Hands");
        listener = o->AddComponent<AnimTestListener>();
        auto* a = o->AddComponent<engine::Animator>();
        a->SetController(engine::AnimatorControllerRef(c));
        return a;
    }
    // An empty `arg` matches calls with whatever argument, so this cannot ask for calls whose
    // argument was empty.
    int Count(const std::string& method, const std::string& arg = "") const {
        int n = 0;
        for (auto& h : gHeard)
            if (h.method == method && (arg.empty() || h.arg == arg)) ++n;
        return n;
    }
    AnimTestListener* listener = nullptr;
};

// expected[i] belongs to events[i], so both lists need the same length. Example: a looping 0.5 s
// clip with events at 0 and 0.5, run for 8 frames of 0.125 s, covers 1 s. The event at 0 fires at
// the start and at both wraps, three times; the one at the end fires twice.
struct FiringCase {
    const char* what;
    float length;
    bool loop;
    std::vector<float> events;  // times; each calls At(time)
    float dt;
    int frames;
    std::vector<int> expected;  // firings per event
};

class AnimationEventFiring : public AnimationEventTest,
                             public ::testing::WithParamInterface<FiringCase> {};

TEST_P(AnimationEventFiring, FiresOnceEachTimePlaybackPassesTheEvent) {
    const FiringCase& c = GetParam();
    std::vector<AnimationEvent> events;
    for (float t : c.events) {
        AnimationEvent e = Event(t, "At");
        // The time doubles as the argument, which lets Count tell the events apart. Two events at
        // one time in a row would be counted together.
        e.floatParameter = t;
        events.push_back(e);
    }
    Rig(Playing(MakeClip("Clip", c.length, c.loop, events)));
    Step(c.frames, c.dt);
    for (size_t i = 0; i < c.events.size(); ++i)
        EXPECT_EQ(Count("At", std::to_string(c.events[i])), c.expected[i]) << "event at " << c.events[i];
}

// Frame times are powers of two so that sums of them are exact.
INSTANTIATE_TEST_SUITE_P(
    Table, AnimationEventFiring,
    ::testing::Values(
        FiringCase{"ordinary frames", 1, false, {0.25f, 0.5f, 0.75f}, 1.0f / 64, 80, {1, 1, 1}},
        FiringCase{"frame longer than the clip", 0.25f, false, {0.1f, 0.2f}, 1.0f / 3, 3, {1, 1}},
        FiringCase{"looping clip", 0.5f, true, {0.125f}, 0.125f, 16, {4}},
        FiringCase{"frame spanning several loops", 0.125f, true, {0.0625f}, 0.25f, 2, {4}},
        FiringCase{"event at time 0", 0.5f, false, {0}, 0.125f, 8, {1}},
        FiringCase{"event at the clip's end", 0.5f, false, {0.5f}, 0.125f, 8, {1}},
        FiringCase{"looping, events at 0 and at the end", 0.5f, true, {0, 0.5f}, 0.125f, 8, {3, 2}}),
    [](const auto& row) {
        // gtest accepts only letters, digits and underscores in a parameterized test's name, and
        // the names must differ: "event at time 0" becomes "event_at_time_0".
        std::string n = row.param.what;
        for (char& ch : n)
            if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

// The events are listed in reverse, and a single frame of 1/3 s passes both 0.1 and 0.2, so only
// the animator's own ordering can put "1" first.
TEST_F(AnimationEventTest, EventsFireInTimeOrderWithinOneLongFrame) {
    Rig(Playing(MakeClip("Clip", 0.3f, false, {Event(0.2f, "Take", 2), Event(0.1f, "Take", 1)})));
    Step(1, 1.0f / 3);
    // Fatal on purpose: the lines below index into the list.
    ASSERT_EQ(gHeard.size(), 2u);
    EXPECT_EQ(gHeard[0].arg, "1");
    EXPECT_EQ(gHeard[1].arg, "2");
}

// All four events sit at time 0 and fire in the first frame. An event carries an int, a float and
// a string field at once, and the method's parameter type decides which one is passed.
TEST_F(AnimationEventTest, ArgumentsReachTheMethodInTheTypeItTakes) {
    AnimationEvent say = Event(0, "Say");
    say.stringParameter = "over";
    AnimationEvent at = Event(0, "At");
    at.floatParameter = 0.5f;
    Rig(Playing(MakeClip("Clip", 1, false, {Event(0, "Take", 3), say, at, Event(0, "Hit")})));
    Step();
    EXPECT_EQ(Count("Take", "3"), 1);
    EXPECT_EQ(Count("Say", "over"), 1);
    EXPECT_EQ(Count("At", std::to_string(0.5f)), 1);
    EXPECT_EQ(Count("Hit"), 1);
}

TEST_F(AnimationEventTest, EveryComponentWithTheMethodIsCalled) {
    auto* a = Rig(Playing(MakeClip("Clip", 1, false, {Event(0, "Hit")})));
    // Added after the controller was installed, so components that arrive later must be reached
    // too.
    a->gameObject().AddComponent<AnimTestSecondListener>();
    Step();
    EXPECT_EQ(Count("Hit"), 1);
    EXPECT_EQ(Count("SecondHit"), 1);
}

TEST_F(AnimationEventTest, AnUnansweredEventIsLoggedOnceAndPlaybackGoesOn) {
    testing_support::LogCapture log;
    Rig(Playing(MakeClip("Clip", 0.25f, true, {Event(0.1f, "Nobody"), Event(0.2f, "Hit")})));
    // 8 frames of 0.125 s make 1 s, four times the 0.25 s clip. "Nobody" comes up four times but
    // may be logged once, and Hit, which follows it in each loop, must still fire four times.
    Step(8, 0.125f);  // four loops
    int lines = 0;
    for (auto& l : log.lines)
        if (l.find("Nobody") != std::string::npos) ++lines;
    EXPECT_EQ(lines, 1);
    EXPECT_EQ(Count("Hit"), 4);
}

// One frame of 1/3 s passes Swap at 0.1 and Hit at 0.2. Swap replaces the controller while the
// frame's events are being fired, so Hit, which belongs to the old clip, must not follow.
TEST_F(AnimationEventTest, AControllerInstalledByAnEventDropsTheRestOfTheStep) {
    auto next = MakeController("Next", {}, {State("Other", MakeClip("Quiet", 1, false))});
    auto* a = Rig(Playing(MakeClip("Clip", 0.3f, false, {Event(0.1f, "Swap"), Event(0.2f, "Hit")})));
    listener->next = engine::AnimatorControllerRef(next);
    Step(1, 1.0f / 3);
    EXPECT_EQ(Count("Swap"), 1);
    EXPECT_EQ(Count("Hit"), 0);
    EXPECT_EQ(a->controllerName(), "Next");
    EXPECT_EQ(a->currentStateName(), "Other");
}

TEST_F(AnimationEventTest, ADisabledAnimatorNeitherAdvancesNorFires) {
    auto* a = Rig(Playing(MakeClip("Clip", 1, false, {Event(0.5f, "Hit")})));
    a->SetEnabled(false);
    // A full second, well past the event at 0.5, so an animator that still ran would be caught by
    // both checks.
    Step(60, 1.0f / 60);
    EXPECT_EQ(Count("Hit"), 0);
    EXPECT_EQ(a->GetCurrentAnimatorStateInfo().normalizedTime, 0);
}

}  // namespace
