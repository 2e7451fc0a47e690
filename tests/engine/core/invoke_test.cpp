// Delayed and repeating calls by name, reflection's method table and calls that name nothing.

#include "tests/support/world_fixture.h"

#include <string>
#include <vector>

namespace {

// Exercises calls made by method name, either at once through CallMethod and SendMessage or later
// through Invoke and InvokeRepeating. Each callee method appends a line to its component's own
// list, so a test steps the world's clock and then reads that list to learn what ran, in what
// order and with which argument. Names resolve through the reflection tables, so a method has to
// be listed there to be reachable. The fixture gives each test a new callee.
class CoreCallee : public engine::Component {
    COMPONENT(CoreCallee)
public:
    std::vector<std::string> calls;
    // The frame number is part of the entry so a test can tell on which frame a delayed call ran,
    // not only that it ran.
    void Ping() { calls.push_back("Ping@" + std::to_string(world().time.frameCount)); }
    void Tick() { calls.push_back("Tick"); }
    void TakesInt(int v) { calls.push_back("int " + std::to_string(v)); }
    // std::to_string writes six decimals, so 1.5 becomes "1.500000" and the first four characters
    // leave "1.50".
    void TakesFloat(float v) { calls.push_back("float " + std::to_string(v).substr(0, 4)); }
    void TakesString(std::string s) { calls.push_back("string " + s); }
    engine::Routine Sequence() {
        calls.push_back("seq");
        co_await engine::NextFrame();
        calls.push_back("seq2");
    }

private:
    void Hidden() { calls.push_back("Hidden"); }
};

class CoreCalleeChild : public CoreCallee {
    COMPONENT(CoreCalleeChild)
public:
    void Own() { calls.push_back("Own"); }
};

}  // namespace

// Hidden is private in the class, yet listing it here is enough for a call by name to reach it.
REFLECT(CoreCallee, METHODS(Ping, Tick, TakesInt, TakesFloat, TakesString, Sequence, Hidden))
REFLECT_DERIVED(CoreCalleeChild, CoreCallee, METHODS(Own))

namespace {

using testing_support::LogCapture;
using testing_support::WorldTest;

class InvokeTest : public WorldTest {
protected:
    CoreCallee* c = nullptr;
    void SetUp() override { c = world.CreateObject("C")->AddComponent<CoreCallee>(); }
    size_t Count(const std::string& prefix) const {
        size_t n = 0;
        // Searching backwards from position 0 can match only at the very start, so this is a
        // prefix test: "Ping" counts "Ping@12".
        for (auto& s : c->calls) n += s.rfind(prefix, 0) == 0;
        return n;
    }
};

TEST_F(InvokeTest, DelayedCallRunsOnceAfterItsDelay) {
    c->Invoke("Ping", 0.5f);
    EXPECT_TRUE(c->IsInvoking("Ping"));
    StepSeconds(0.45f);
    EXPECT_EQ(Count("Ping"), 0u);
    StepSeconds(0.1f);
    EXPECT_EQ(Count("Ping"), 1u);
    // A further second shows that the call does not come round again.
    StepSeconds(1);
    EXPECT_EQ(Count("Ping"), 1u);
    EXPECT_FALSE(c->IsInvoking("Ping"));
}

TEST_F(InvokeTest, RepeatingCallKeepsItsRhythmAndCatchesUpOverLongFrames) {
    c->InvokeRepeating("Tick", 0.1f, 0.1f);
    // Calls fall due at 0.1, 0.2 and so on up to 1.0, which makes ten; the extra 0.005 s keeps the
    // tenth off the very edge of the span.
    StepSeconds(1.005f);
    EXPECT_EQ(Count("Tick"), 10u);
    c->calls.clear();
    Step(1, 0.3f);  // one long frame spans three intervals
    EXPECT_EQ(Count("Tick"), 3u);
}

TEST_F(InvokeTest, ACallDueOnAFrameRunsOnThatFrameWhateverTheFrameTime) {
    struct Case {
        float frame;
        float delay;
        int runsOnFrame;
    } cases[] = {
        {1.0f / 50, 0.1f, 5},  // five float frames of 0.02 sum to a hair under 0.1
        {1.0f / 50, 1.0f, 50},
        {1.0f / 60, 0.1f, 6},
        {1.0f / 30, 0.1f, 3},
        {0.1f, 0.3f, 3},
    };
    for (const Case& k : cases) {
        // Ping reports the frame count, so the clock must start afresh for each case or the
        // expected frame would be offset by the cases before it.
        world.time = engine::Clock{};
        c->calls.clear();
        c->Invoke("Ping", k.delay);
        // Two frames beyond the expected one leave room for a late or repeated call, which the
        // exact list comparison would then catch.
        Step(k.runsOnFrame + 2, k.frame);
        EXPECT_EQ(c->calls, (std::vector<std::string>{"Ping@" + std::to_string(k.runsOnFrame)}))
            << k.delay << " s at frames of " << k.frame << " s";
    }
}

TEST_F(InvokeTest, CancelAllOrByName) {
    c->InvokeRepeating("Tick", 0, 0.1f);
    c->Invoke("Ping", 0.2f);
    // Tick has no delay, but it is cancelled before any step, so not even its first call may land.
    c->CancelInvoke("Tick");
    EXPECT_FALSE(c->IsInvoking("Tick"));
    EXPECT_TRUE(c->IsInvoking("Ping"));
    c->CancelInvoke();
    EXPECT_FALSE(c->IsInvoking());
    StepSeconds(0.5f);
    EXPECT_TRUE(c->calls.empty());
}

TEST_F(InvokeTest, RunsOnDisabledComponentsButNotOnInactiveObjects) {
    c->InvokeRepeating("Tick", 0.1f, 0.1f);
    c->SetEnabled(false);
    // Covers the due times 0.1 and 0.2, so two calls arrive although the component is disabled.
    StepSeconds(0.25f);
    EXPECT_EQ(Count("Tick"), 2u);
    c->gameObject().SetActive(false);
    StepSeconds(0.3f);
    EXPECT_EQ(Count("Tick"), 2u);
    c->gameObject().SetActive(true);
    // Only one call is added: those missed during the 0.3 s of inactivity are not made up
    // afterwards.
    StepSeconds(0.1f);
    EXPECT_EQ(Count("Tick"), 3u);
}

TEST_F(InvokeTest, EndsWithTheObject) {
    c->InvokeRepeating("Tick", 0.1f, 0.1f);
    world.Destroy(&c->gameObject());
    Step();
    EXPECT_FALSE(world.Find("C"));
    StepSeconds(0.5f);  // must not touch the destroyed component
}

TEST_F(InvokeTest, TimeScaleZeroFreezesCalls) {
    c->Invoke("Ping", 0.1f);
    // With the scale at zero the following second adds no game time, so the whole 0.1 s delay is
    // still left when the scale returns to 1.
    world.time.timeScale = 0;
    StepSeconds(1);
    EXPECT_EQ(Count("Ping"), 0u);
    world.time.timeScale = 1;
    StepSeconds(0.11f);
    EXPECT_EQ(Count("Ping"), 1u);
}

TEST_F(InvokeTest, UnknownNameIsLoggedAndDoesNothing) {
    LogCapture logs;
    c->Invoke("NoSuchMethod", 0);
    Step();
    EXPECT_TRUE(logs.Contains("NoSuchMethod"));
    EXPECT_FALSE(c->IsInvoking());
    EXPECT_FALSE(c->CallMethod("AlsoMissing"));
}

struct ArgCase {
    const char* method;
    engine::CallArg arg;
    const char* expected;
};

TEST_F(InvokeTest, CallsByNamePassTheirArgument) {
    // Arguments are converted to the parameter's type: 2.9 is cut to 2 for an int, a missing
    // argument becomes 0, and a number given to a string parameter arrives as an empty string.
    const ArgCase cases[] = {
        {"TakesInt", 7, "int 7"},
        {"TakesInt", 2.9f, "int 2"},
        {"TakesInt", {}, "int 0"},
        {"TakesFloat", 1.5f, "float 1.50"},
        {"TakesFloat", 3, "float 3.00"},
        {"TakesString", std::string("go"), "string go"},
        {"TakesString", 5, "string "},
        {"Tick", 12, "Tick"},  // an argument for a method that takes none is dropped
        {"Hidden", {}, "Hidden"},
    };
    for (const auto& k : cases) {
        c->calls.clear();
        EXPECT_TRUE(c->CallMethod(k.method, k.arg)) << k.method;
        ASSERT_EQ(c->calls.size(), 1u) << k.method;
        EXPECT_EQ(c->calls[0], k.expected) << k.method;
    }
}

TEST_F(InvokeTest, MethodReturningARoutineStartsIt) {
    // The routine runs as far as its first wait on the frame the call is due, and the rest follows
    // one step later.
    c->Invoke("Sequence", 0);
    Step();
    EXPECT_EQ(c->calls, (std::vector<std::string>{"seq"}));
    Step();
    EXPECT_EQ(c->calls, (std::vector<std::string>{"seq", "seq2"}));
}

TEST_F(InvokeTest, SendMessageReachesEveryComponentOfTheObjectIncludingBaseMethods) {
    auto* o = world.CreateObject("Two");
    auto* a = o->AddComponent<CoreCallee>();
    auto* b = o->AddComponent<CoreCalleeChild>();
    // The result is the number of components that had the method. The child class finds Tick
    // through its base's table, so both answer.
    EXPECT_EQ(o->SendMessage("Tick"), 2);
    EXPECT_EQ(o->SendMessage("Own"), 1);
    EXPECT_EQ(o->SendMessage("Nothing"), 0);
    EXPECT_EQ(a->calls, (std::vector<std::string>{"Tick"}));
    EXPECT_EQ(b->calls, (std::vector<std::string>{"Tick", "Own"}));
}

}  // namespace
