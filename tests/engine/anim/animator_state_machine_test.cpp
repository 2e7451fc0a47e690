// The state machine: parameters, transitions, triggers, controller swaps, speed and tracks.

#include "tests/engine/anim/anim_fixtures.h"

#include <cmath>
#include <functional>

namespace {

using namespace anim_test;
using engine::AnimatorConditionMode;
using engine::AnimatorControllerRef;
using P = engine::AnimatorParameterType;

class AnimatorTest : public testing_support::WorldTest {
protected:
    // Makes a new object on each call, so tests that loop over rows get a fresh animator every
    // time while the earlier ones stay in the world.
    engine::Animator* Make(std::shared_ptr<AnimatorController> c) {
        auto* o = world.CreateObject("Hands");
        auto* a = o->AddComponent<engine::Animator>();
        a->SetController(AnimatorControllerRef(c));
        return a;
    }

    // Idle; a "Fire" trigger from any state plays Fire (0.25 s), which returns to Idle at its
    // end; "Animation" == 10 leads from Idle to Scripted.
    std::shared_ptr<AnimatorController> Hands(std::string name = "DefaultController") {
        // The defaults matter to the tests: Animation starts at 1, so Scripted is not entered by
        // itself, and InWater true and MoveSpeed 0.5 differ from false and 0, so a reset to
        // defaults can be told from a reset to zero. Fire returns through a transition with no
        // condition and exit time 1, the full length of its clip.
        return MakeController(
            std::move(name),
            {Param("Fire", P::Trigger), Param("InWater", P::Bool, 0, 0, true), Param("MoveSpeed", P::Float, 0.5f),
             Param("Animation", P::Int, 0, 1)},
            {State("Idle", MakeClip("IdleClip", 1, true)), State("Fire", MakeClip("FireClip", 0.25f, false)),
             State("Scripted", MakeClip("ScriptClip", 2, false))},
            {Go("", "Fire", {When("Fire")}), Go("Fire", "Idle", {}, true, 1),
             Go("Idle", "Scripted", {When("Animation", AnimatorConditionMode::Equals, 10)})});
    }
};

TEST_F(AnimatorTest, ATriggerIsConsumedByTheTransitionThatTakesIt) {
    auto* a = Make(Hands());
    EXPECT_EQ(a->currentStateName(), "Idle");
    a->SetTrigger("Fire");
    // A trigger reads as a bool, true from SetTrigger until a transition takes it.
    EXPECT_TRUE(a->GetBool("Fire"));
    Step();
    EXPECT_EQ(a->currentStateName(), "Fire");
    EXPECT_FALSE(a->GetBool("Fire"));
    Step(30);  // half a second: Fire has ended and gone back to Idle, with no trigger left
    EXPECT_EQ(a->currentStateName(), "Idle");
}

// Counts frames of 1/60 s, of which Fire's 0.25 s takes 15. The steps of 1, 5 and 13 add up to 19
// frames, a little past frame 17, where the second Fire begins, and well before that one ends.
// Changing the clip length or the default frame time moves these numbers.
TEST_F(AnimatorTest, ATriggerNoTransitionCanTakeWaitsUntilOneCan) {
    auto* a = Make(Hands());
    a->SetTrigger("Fire");
    Step();
    ASSERT_EQ(a->currentStateName(), "Fire");
    a->SetTrigger("Fire");  // the any-state transition does not restart the state it leads to
    Step(5);
    EXPECT_TRUE(a->GetBool("Fire"));
    Step(13);  // Fire ends on frame 16; on 17 the waiting trigger leads from Idle to Fire again
    EXPECT_EQ(a->currentStateName(), "Fire");
    EXPECT_FALSE(a->GetBool("Fire"));
}

// Both calls come before the step, since transitions are looked at only when a frame runs; a step
// between them would already have entered Fire.
TEST_F(AnimatorTest, ResetTriggerClearsAWaitingTrigger) {
    auto* a = Make(Hands());
    a->SetTrigger("Fire");
    a->ResetTrigger("Fire");
    Step();
    EXPECT_EQ(a->currentStateName(), "Idle");
}

TEST_F(AnimatorTest, ConditionsOnIntsAndStateNamesFollowTransitions) {
    auto* a = Make(Hands());
    // One short of the 10 the transition asks for, so Equals is shown to refuse a near value
    // before it accepts the right one.
    a->SetInteger("Animation", 9);
    Step();
    EXPECT_EQ(a->currentStateName(), "Idle");
    a->SetInteger("Animation", 10);
    Step();
    EXPECT_EQ(a->currentStateName(), "Scripted");
    EXPECT_TRUE(a->IsInState("Scripted"));
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Scripted"));
}

// Several rows sit right on the threshold: 0.1 is not Greater than 0.1 and 2 is not Less than 2,
// so both comparisons are strict.
TEST_F(AnimatorTest, ConditionModesTable) {
    struct Row {
        P type;
        AnimatorConditionMode mode;
        float threshold;
        // Held as a float for all types and converted at the write: nonzero means true for a Bool,
        // and an Int is cast.
        float value;  // written with the setter of `type`
        bool taken;
    };
    const Row rows[] = {
        {P::Bool, AnimatorConditionMode::If, 0, 1, true},       {P::Bool, AnimatorConditionMode::If, 0, 0, false},
        {P::Bool, AnimatorConditionMode::IfNot, 0, 0, true},    {P::Float, AnimatorConditionMode::Greater, 0.1f, 0.2f, true},
        {P::Float, AnimatorConditionMode::Greater, 0.1f, 0.1f, false},
        {P::Float, AnimatorConditionMode::Less, 0.1f, 0.05f, true},
        {P::Int, AnimatorConditionMode::Greater, 2, 3, true},   {P::Int, AnimatorConditionMode::Less, 2, 2, false},
        {P::Int, AnimatorConditionMode::Equals, 2, 2, true},    {P::Int, AnimatorConditionMode::NotEqual, 2, 2, false},
    };
    for (const Row& r : rows) {
        // The parameter's default never satisfies the condition, so only the write can.
        auto c = MakeController("C", {Param("V", r.type, r.mode == AnimatorConditionMode::Less ? 9.0f : -9.0f,
                                                r.mode == AnimatorConditionMode::Less ? 9 : -9,
                                                r.mode == AnimatorConditionMode::IfNot)},
                                {State("A"), State("B")}, {Go("A", "B", {When("V", r.mode, r.threshold)})});
        // Example: the Float Less row starts at 9 against a threshold of 0.1, and only the write
        // of 0.05 opens the way to B. The NotEqual row goes the other way: -9 differs from 2, and
        // the write of 2 before the first step is what keeps the animator in A.
        auto* a = Make(c);
        // The setter has to fit the declared type, as a write of another type is logged and
        // ignored.
        if (r.type == P::Bool) a->SetBool("V", r.value != 0);
        if (r.type == P::Float) a->SetFloat("V", r.value);
        if (r.type == P::Int) a->SetInteger("V", static_cast<int>(r.value));
        Step();
        EXPECT_EQ(a->IsInState("B"), r.taken) << "mode " << static_cast<int>(r.mode) << " value " << r.value;
    }
}

// Moves all three values off their defaults and leaves Idle first, so that anything the swap
// failed to reset would show.
TEST_F(AnimatorTest, InstallingAControllerResetsStateAndParametersToItsDefaults) {
    auto hands = Hands();
    auto* a = Make(hands);
    a->SetBool("InWater", false);
    a->SetFloat("MoveSpeed", 3);
    a->SetInteger("Animation", 10);
    Step();
    ASSERT_EQ(a->currentStateName(), "Scripted");

    // Another controller with the same parameter names, so a value carried over by name would be
    // noticed. The checks follow without a step: the reset happens inside SetController.
    a->SetController(AnimatorControllerRef(Hands("PickupSniper")));
    EXPECT_EQ(a->controllerName(), "PickupSniper");
    EXPECT_EQ(a->currentStateName(), "Idle");
    EXPECT_TRUE(a->GetBool("InWater"));
    EXPECT_EQ(a->GetFloat("MoveSpeed"), 0.5f);
    EXPECT_EQ(a->GetInteger("Animation"), 1);

    // The same controller again restarts it too.
    a->SetFloat("MoveSpeed", 3);
    a->SetController(AnimatorControllerRef(a->controller));
    EXPECT_EQ(a->GetFloat("MoveSpeed"), 0.5f);
}

// The field is plain data and assigning it runs no code of the animator, so the next query has to
// notice the new controller. The two empty reads come first to show that having looked once
// without a controller does not settle the answer.
TEST_F(AnimatorTest, AControllerAssignedThroughTheFieldIsInstalledWhenFirstUsed) {
    auto* o = world.CreateObject("Soldier");
    auto* a = o->AddComponent<engine::Animator>();
    EXPECT_EQ(a->controllerName(), "");
    EXPECT_EQ(a->currentStateName(), "");
    a->controller = AnimatorControllerRef(Hands("Soldier"));
    EXPECT_EQ(a->controllerName(), "Soldier");
    EXPECT_EQ(a->currentStateName(), "Idle");
}

TEST_F(AnimatorTest, UnknownOrMistypedParametersAreLoggedOnceAndChangeNothing) {
    testing_support::LogCapture log;
    auto* a = Make(Hands());
    a->SetBool("Swimming", true);
    a->SetBool("Swimming", true);
    // InWater is a Bool, so this write must leave it true, and reading it as a float gives 0, not
    // a converted 1.
    a->SetFloat("InWater", 1);
    EXPECT_FALSE(a->GetBool("Swimming"));
    EXPECT_TRUE(a->GetBool("InWater"));
    EXPECT_EQ(a->GetFloat("InWater"), 0);
    // Five mistaken calls, reads included, but one line for each of the two names. This counts the
    // whole log, so an unrelated message would fail it as well.
    EXPECT_EQ(log.lines.size(), 2u);
}

TEST_F(AnimatorTest, WithoutAControllerEverythingReadsEmpty) {
    testing_support::LogCapture log;
    auto* a = world.CreateObject("Bare")->AddComponent<engine::Animator>();
    a->SetTrigger("Fire");
    // A frame without a controller must pass without harm, and the trigger set before it is not
    // remembered.
    Step();
    EXPECT_EQ(a->controllerName(), "");
    EXPECT_EQ(a->currentStateName(), "");
    EXPECT_FALSE(a->GetBool("Fire"));
}

// Four frames of 0.125 s make 0.5 s, a quarter of the 2 s clip, and both speeds multiply it: 2 ×
// 0.5 gives 0.25 again, 1 × 0.5 gives 0.125. A negative animator speed holds the clip at 0 instead
// of running it backwards.
TEST_F(AnimatorTest, SpeedScalesProgress) {
    struct Row {
        float animatorSpeed;
        float stateSpeed;
        float normalized;  // after 0.5 s of a 2 s looping clip
    };
    for (Row r : {Row{1, 1, 0.25f}, Row{0.5f, 1, 0.125f}, Row{1, 0.5f, 0.125f}, Row{2, 0.5f, 0.25f},
                  Row{0, 1, 0}, Row{-1, 1, 0}}) {
        auto* a = Make(MakeController("C", {}, {State("Walk", MakeClip("Walk", 2, true), r.stateSpeed)}));
        a->speed = r.animatorSpeed;
        Step(4, 0.125f);
        EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo().normalizedTime, r.normalized)
            << "speed " << r.animatorSpeed << " × " << r.stateSpeed;
    }
}

TEST_F(AnimatorTest, GameTimeDrivesAnimators) {
    auto* a = Make(MakeController("C", {}, {State("Walk", MakeClip("Walk", 2, true))}));
    // The world's time scale reaches the animator through the frame time, so at 0 ten frames
    // advance nothing.
    world.time.timeScale = 0;
    Step(10);
    EXPECT_EQ(a->GetCurrentAnimatorStateInfo().normalizedTime, 0);
}

// The exit time is a share of the state, here 0.5 of a 1 s clip. A frame looks at transitions
// before it advances the clip, which is why the move comes one frame after the share is reached.
// Frames of 0.125 s add up to 0.5 exactly; with 0.1 s rounding could shift the frame.
TEST_F(AnimatorTest, AnExitTimeTransitionWaitsForThatShareOfTheState) {
    auto c = MakeController("C", {}, {State("Aim", MakeClip("Aim", 1, false)), State("Hold")},
                            {Go("Aim", "Hold", {}, true, 0.5f)});
    auto* a = Make(c);
    Step(3, 0.125f);  // 0.375 of the clip
    EXPECT_EQ(a->currentStateName(), "Aim");
    Step(2, 0.125f);  // 0.5 reached by the fourth frame; taken on the fifth
    EXPECT_EQ(a->currentStateName(), "Hold");
}

TEST_F(AnimatorTest, PlayJumpsToAState) {
    auto* a = Make(Hands());
    // The second argument is a share of the state, not seconds: 0.5 lands 1 s into the 2 s clip.
    // Animation still holds 1, so no transition could have led here, and the jump shows without a
    // step.
    a->Play("Scripted", 0.5f);
    EXPECT_EQ(a->currentStateName(), "Scripted");
    EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo().normalizedTime, 0.5f);
}

TEST_F(AnimatorTest, TracksMoveChildTransformsByPath) {
    engine::AnimationTrack arm;
    // Relative to the animator's object, whose own name "Hands" is not part of the path.
    arm.path = "Arm/Hand";
    arm.position = {{0, engine::Vec3(0, 0, 0)}, {1, engine::Vec3(0, 2, 0)}};
    arm.rotation = {{0, engine::Euler(0, 0, 0)}, {1, engine::Euler(0, 90, 0)}};
    auto* root = world.CreateObject("Hands");
    auto* hand = world.CreateObject("Hand", &world.CreateObject("Arm", &root->transform())->transform());
    auto* a = root->AddComponent<engine::Animator>();
    a->SetController(AnimatorControllerRef(Playing(MakeClip("Raise", 1, false, {}, {arm}))));
    // Half a second of a 1 s clip, so both tracks are halfway between their keys: y is 1 of 2 and
    // the turn 45 of 90 degrees.
    Step(4, 0.125f);
    EXPECT_NEAR(hand->transform().localPosition().y, 1.0f, 1e-5f);
    EXPECT_NEAR(hand->transform().localEulerAngles().y, 45.0f, 1e-3f);
    Step(8, 0.125f);  // past the end: the last key holds
    EXPECT_NEAR(hand->transform().localPosition().y, 2.0f, 1e-5f);
    EXPECT_NEAR(hand->transform().localEulerAngles().y, 90.0f, 1e-3f);
}

// Between keys the value is interpolated: time 1 lies halfway from 0.5 to 1.5, so x is 2. Before
// the first key and after the last, that key's value holds, so 0 gives 1 and 9 gives 3.
TEST_F(AnimatorTest, KeysAreSampledBetweenAndBeyondTheirTimes) {
    std::vector<engine::PositionKey> keys = {{0.5f, engine::Vec3(1, 0, 0)}, {1.5f, engine::Vec3(3, 0, 0)}};
    struct Row {
        float time;
        float x;
    };
    for (Row r : {Row{0, 1}, Row{0.5f, 1}, Row{1, 2}, Row{1.5f, 3}, Row{9, 3}})
        EXPECT_FLOAT_EQ(engine::AnimationClip::Sample(keys, r.time).x, r.x) << "at " << r.time;
}

// The animator keeps the key it sampled last and starts the next search there: a stale hint
// (a looping clip wrapping round, a jump back, a step of two keys at one time) must still find
// the key a search from scratch finds.
TEST_F(AnimatorTest, AKeyHintNeverChangesTheSample) {
    // The two keys at time 1 make a jump from 10 to 20 with no time between them, where a search
    // begun from a different key could settle on the other value.
    std::vector<engine::PositionKey> keys = {{0, engine::Vec3(0)},
                                             {1, engine::Vec3(10, 0, 0)},
                                             {1, engine::Vec3(20, 0, 0)},
                                             {2, engine::Vec3(30, 0, 0)},
                                             {4, engine::Vec3(50, 0, 0)}};
    std::vector<engine::RotationKey> turns = {{0, engine::Quat(1, 0, 0, 0)},
                                              {1, engine::Euler(engine::Vec3(0, 90, 0))},
                                              {3, engine::Euler(engine::Vec3(0, 180, 0))}};
    // Rises through and past all keys, then jumps back to 0.25, ahead to 3.5 and back to 1, so the
    // hint left by one sample is often wrong for the next.
    const float times[] = {-1, 0, 0.5f, 0.999f, 1, 1.5f, 2, 3, 4, 9, 0.25f, 3.5f, 1};
    // Goes up to two past the last index of `keys`, and further past the end of the shorter
    // `turns`: a hint outside the list must be handled as well.
    for (size_t start = 0; start <= keys.size() + 1; ++start) {
        // Declared outside the loop over times so that it carries over from sample to sample; the
        // two lists differ in length and need a hint each.
        size_t hint = start;
        size_t turnHint = start;
        for (float t : times) {
            // Compared exactly, not within a tolerance: with the same pair of keys the arithmetic
            // is the same, so even a tiny difference would mean another key was picked.
            EXPECT_EQ(engine::AnimationClip::Sample(keys, t, hint), engine::AnimationClip::Sample(keys, t))
                << "at " << t << ", hint first " << start;
            engine::Quat hinted = engine::AnimationClip::Sample(turns, t, turnHint);
            engine::Quat fresh = engine::AnimationClip::Sample(turns, t);
            EXPECT_TRUE(hinted == fresh) << "at " << t << ", hint first " << start;
        }
    }
}

}  // namespace

namespace {

// An animator that found no transition to take stops trying until something its links read
// changes: each way of changing that must be seen on the very next frame.
TEST_F(AnimatorTest, ASettledAnimatorTakesATransitionOnTheFrameAfterWhatItTestsChanges) {
    struct Row {
        const char* name;
        std::function<void(engine::Animator&)> change;
        const char* state;  // where the next frame ends
    };
    // Each row makes its change in A after the animator has settled, then gets a single frame. Two
    // rows end in A for different reasons: Play("B") leaves A and returns at once, because Go is
    // false and B's link asks for just that, while Side is read by no condition and so moves
    // nothing.
    const Row rows[] = {
        {"a bool", [](engine::Animator& a) { a.SetBool("Go", true); }, "B"},
        {"a float", [](engine::Animator& a) { a.SetFloat("Speed", 2); }, "C"},
        {"an int", [](engine::Animator& a) { a.SetInteger("Mode", 3); }, "D"},
        {"a trigger", [](engine::Animator& a) { a.SetTrigger("Hit"); }, "E"},
        // Playing B, whose link back to A holds with the values as they are.
        {"the state", [](engine::Animator& a) { a.Play("B"); }, "A"},
        {"an untested float only", [](engine::Animator& a) { a.SetFloat("Side", 5); }, "A"},
        // Moved first within the condition's answer, then across it.
        {"a float in steps", [](engine::Animator& a) {
             // 0.5 is still not above 1, so the answer stays no; 1.5 crosses the threshold. The
             // first write must not hide the second.
             a.SetFloat("Speed", 0.5f);
             a.SetFloat("Speed", 1.5f);
         }, "C"},
        {"an int in steps", [](engine::Animator& a) {
             a.SetInteger("Mode", 2);
             a.SetInteger("Mode", 3);
         }, "D"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // The states have no clips and the links no exit times, so time alone cannot cause a
        // transition here: only a parameter or a change of state can.
        auto c = MakeController(
            "Settles",
            {Param("Go", P::Bool), Param("Speed", P::Float), Param("Mode", P::Int), Param("Hit", P::Trigger),
             Param("Side", P::Float)},
            {State("A"), State("B"), State("C"), State("D"), State("E")},
            {Go("A", "B", {When("Go")}), Go("A", "C", {When("Speed", AnimatorConditionMode::Greater, 1)}),
             Go("A", "D", {When("Mode", AnimatorConditionMode::Equals, 3)}), Go("A", "E", {When("Hit")}),
             Go("B", "A", {When("Go", AnimatorConditionMode::IfNot)})});
        auto* a = Make(c);
        for (int i = 0; i < 5; ++i) {
            // Written again and again with what they hold already: nothing to take.
            a->SetBool("Go", false);
            a->SetFloat("Speed", 0);
            // Unlike the two writes above, this one does change the value from frame to frame, but
            // no link tests Side, so the animator must stay in A.
            a->SetFloat("Side", static_cast<float>(i));
            Step();
        }
        // If the animator had already left A, the change below would prove nothing, so the test
        // stops here, skipping the remaining rows.
        ASSERT_EQ(a->currentStateName(), "A");
        r.change(*a);
        // Exactly one frame: a second would hide an animator that notices the change late.
        Step();
        EXPECT_EQ(a->currentStateName(), r.state);
    }
}

}  // namespace
