// Hook order across creation, instantiation, enabling, disabling and destruction.

#include "tests/support/world_fixture.h"

#include <string>
#include <vector>

namespace {

// Pins down the order in which the world calls component hooks. A recording component appends a
// labelled line to this shared list from each hook, and tests compare the whole list after
// creating, toggling, stepping or destroying objects, so a missing, extra or misplaced call fails.
// The list outlives a single test, so the fixture empties it first, and tests empty it again to
// cut off the events of their own setup. Small helper components search for a sibling in Awake or
// create objects from Start or Update. Further tests cover lookups by name, tag, type and
// hierarchy.
std::vector<std::string> gEvents;

class Recorder : public engine::Component {
    COMPONENT(Recorder)
public:
    std::string label = "r";
    void Awake() override { gEvents.push_back(label + ".Awake"); }
    void OnEnable() override { gEvents.push_back(label + ".OnEnable"); }
    void Start() override { gEvents.push_back(label + ".Start"); }
    void Update() override {
        if (logUpdates) gEvents.push_back(label + ".Update");
    }
    void FixedUpdate() override {
        if (logUpdates) gEvents.push_back(label + ".FixedUpdate");
    }
    void LateUpdate() override {
        if (logUpdates) gEvents.push_back(label + ".LateUpdate");
    }
    void OnDisable() override { gEvents.push_back(label + ".OnDisable"); }
    void OnDestroy() override { gEvents.push_back(label + ".OnDestroy"); }
    // Off by default, so tests of the one-time hooks need not list several extra lines for each
    // step.
    bool logUpdates = false;
};

// Looks for its sibling in Awake: the whole instantiated tree must exist by then.
class FindsSibling : public engine::Component {
    COMPONENT(FindsSibling)
public:
    // Not in the reflection table, so a true value in a copy can come only from that copy's own
    // Awake.
    bool sawSibling = false;
    void Awake() override { sawSibling = world().Find("Sibling") != nullptr; }
};

// Another class with a per-frame hook, to interleave with Recorder in creation order; it makes
// a Recorder during its first Update when asked.
class Ticker : public engine::Component {
    COMPONENT(Ticker)
public:
    bool spawn = false;
    void Update() override {
        gEvents.push_back("t.Update");
        if (spawn) {
            // Cleared before the creation so that later frames do not make another recorder.
            spawn = false;
            // Awake and OnEnable run inside AddComponent, while logUpdates is set only after it
            // returns; that is still in time, because the per-frame hooks wait for Start.
            world().CreateObject("Late")->AddComponent<Recorder>()->logUpdates = true;
        }
    }
};

class Spawner : public engine::Component {
    COMPONENT(Spawner)
public:
    // The new recorder appears while Start calls are being made, which lets a test see whether its
    // own Start still falls in the same frame.
    void Start() override { world().CreateObject("Spawned")->AddComponent<Recorder>(); }
};

}  // namespace

// Only label is listed, so an instantiated copy keeps its label while logUpdates goes back to
// false.
REFLECT(Recorder, FIELDS(label))
REFLECT(FindsSibling)
REFLECT(Spawner)
REFLECT(Ticker)

namespace {

using testing_support::WorldTest;
using engine::GameObject;

class LifecycleTest : public WorldTest {
protected:
    void SetUp() override { gEvents.clear(); }
    // The clear drops everything logged so far, not just the new component's hooks, so earlier
    // events must be checked before calling this. On an inactive object Awake has not run yet and
    // will later be logged under the given label.
    Recorder* Add(GameObject* o, const std::string& label) {
        auto* r = o->AddComponent<Recorder>();
        gEvents.clear();  // AddComponent already ran Awake/OnEnable with the default label
        r->label = label;
        return r;
    }
};

TEST_F(LifecycleTest, AddingToAnActiveObjectRunsAwakeAndOnEnableAtOnceAndStartNextFrame) {
    auto* o = world.CreateObject("A");
    auto* r = o->AddComponent<Recorder>();
    EXPECT_EQ(gEvents, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
    r->logUpdates = true;
    gEvents.clear();
    Step();  // 1/60 s: no fixed step of 0.02 s is due yet
    EXPECT_EQ(gEvents, (std::vector<std::string>{"r.Start", "r.Update", "r.LateUpdate"}));
    gEvents.clear();
    Step();  // 2/60 s: the first fixed step
    EXPECT_EQ(gEvents, (std::vector<std::string>{"r.FixedUpdate", "r.Update", "r.LateUpdate"}));
}

TEST_F(LifecycleTest, InactiveObjectDefersAwakeUntilActivated) {
    auto* o = world.CreateObject("A");
    o->SetActive(false);
    o->AddComponent<Recorder>();
    EXPECT_TRUE(gEvents.empty());
    Step();
    EXPECT_TRUE(gEvents.empty());
    // Awake and OnEnable run inside this call, before any step; only Start waits for the next
    // frame.
    o->SetActive(true);
    EXPECT_EQ(gEvents, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
    Step();
    EXPECT_EQ(gEvents.back(), "r.Start");
}

TEST_F(LifecycleTest, DisabledComponentAwakesButStartsOnlyOnceEnabled) {
    Recorder* r = nullptr;
    {
        engine::World::Batch batch(world);  // as a scene load does: fields set before hooks
        r = world.CreateObject("A")->AddComponent<Recorder>();
        // Hooks are held until the batch closes, so the component is already disabled by then and
        // OnEnable is skipped. Without the batch, AddComponent would have run OnEnable before this
        // line.
        r->SetEnabled(false);
    }
    EXPECT_EQ(gEvents, (std::vector<std::string>{"r.Awake"}));
    // Several steps show that Start is put off for as long as the component is disabled, not just
    // by one frame.
    Step(3);
    EXPECT_EQ(gEvents, (std::vector<std::string>{"r.Awake"}));
    r->SetEnabled(true);
    Step();
    EXPECT_EQ(gEvents, (std::vector<std::string>{"r.Awake", "r.OnEnable", "r.Start"}));
}

TEST_F(LifecycleTest, EnableDisableTogglesOnEnableAndOnDisableOnly) {
    auto* o = world.CreateObject("A");
    auto* r = Add(o, "r");
    Step();
    gEvents.clear();
    r->SetEnabled(false);
    r->SetEnabled(false);  // no second OnDisable
    r->SetEnabled(true);
    // Switching the object off and on reaches the component as the same pair of hooks as switching
    // the component itself.
    o->SetActive(false);
    o->SetActive(true);
    // If toggling made a component start again, this step would log a second Start.
    Step();
    EXPECT_EQ(gEvents, (std::vector<std::string>{"r.OnDisable", "r.OnEnable", "r.OnDisable",
                                                 "r.OnEnable"}));
}

TEST_F(LifecycleTest, DeactivatingAParentDisablesTheWholeTree) {
    auto* parent = world.CreateObject("P");
    auto* child = world.CreateObject("C", &parent->transform());
    Add(parent, "p");
    Add(child, "c");
    gEvents.clear();
    parent->SetActive(false);
    // The child's own flag is untouched; only the state derived through its parent changes. The
    // parent's hook runs before the child's.
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_TRUE(child->activeSelf());
    EXPECT_EQ(gEvents, (std::vector<std::string>{"p.OnDisable", "c.OnDisable"}));
}

TEST_F(LifecycleTest, DestructionTakesEffectAtTheEndOfTheFrame) {
    auto* o = world.CreateObject("A");
    auto* r = Add(o, "r");
    r->logUpdates = true;
    // These references read as unset once their target is gone, so the test can check for
    // destruction without touching the raw pointers.
    engine::Ref<GameObject> ref(o);
    engine::Ref<Recorder> cref(r);
    Step();
    gEvents.clear();
    world.Destroy(o);
    EXPECT_TRUE(ref);  // still there until the frame ends
    // The clock reaches 2/60 s, past the first fixed step at 0.02 s, so the doomed object still
    // gets all three per-frame hooks before OnDisable and OnDestroy.
    Step();
    EXPECT_EQ(gEvents, (std::vector<std::string>{"r.FixedUpdate", "r.Update", "r.LateUpdate",
                                                 "r.OnDisable", "r.OnDestroy"}));
    EXPECT_FALSE(ref);
    EXPECT_FALSE(cref);
    EXPECT_EQ(world.Find("A"), nullptr);
}

TEST_F(LifecycleTest, DestroyWithDelayWaitsForGameTime) {
    auto* o = world.CreateObject("A");
    engine::Ref<GameObject> ref(o);
    // The object must still be there after 0.45 s and be gone by 0.55 s.
    world.Destroy(o, 0.5f);
    StepSeconds(0.45f);
    EXPECT_TRUE(ref);
    StepSeconds(0.1f);
    EXPECT_FALSE(ref);
}

TEST_F(LifecycleTest, DestroyingAComponentLeavesTheObject) {
    auto* o = world.CreateObject("A");
    auto* r = Add(o, "r");
    engine::Ref<Recorder> cref(r);
    world.Destroy(r);
    Step();
    EXPECT_FALSE(cref);
    // Only the component has gone: the object no longer returns it but can still be found by name.
    EXPECT_EQ(o->GetComponent<Recorder>(), nullptr);
    EXPECT_EQ(world.Find("A"), o);
}

TEST_F(LifecycleTest, DestroyingAParentDestroysItsChildren) {
    auto* parent = world.CreateObject("P");
    auto* child = world.CreateObject("C", &parent->transform());
    engine::Ref<GameObject> cref(child);
    world.Destroy(parent);
    Step();
    EXPECT_FALSE(cref);
    EXPECT_TRUE(world.objects().empty());
}

TEST_F(LifecycleTest, InstantiatedTreeAwakesAfterItIsWholeInCreationOrder) {
    auto* root = world.CreateObject("Root");
    // Made inactive before anything is added, so no hook of the original runs and the recorders
    // get their labels before they awake.
    root->SetActive(false);
    Add(root, "root");
    auto* finder = world.CreateObject("Finder", &root->transform());
    finder->AddComponent<FindsSibling>();
    auto* sibling = world.CreateObject("Sibling", &root->transform());
    Add(sibling, "sib");
    gEvents.clear();

    GameObject* copy = world.Instantiate(*root);
    EXPECT_TRUE(gEvents.empty()) << "the original is inactive, so is the copy";
    // Each component gets Awake and then OnEnable before the next one's turn. Finder was created
    // before Sibling, so its Awake comes first and can succeed only if the whole copy already
    // exists. Finder logs nothing, which leaves four events.
    copy->SetActive(true);
    EXPECT_EQ(gEvents, (std::vector<std::string>{"root.Awake", "root.OnEnable", "sib.Awake", "sib.OnEnable"}));
    EXPECT_TRUE(copy->transform().Find("Finder")->gameObject().GetComponent<FindsSibling>()->sawSibling);
}

TEST_F(LifecycleTest, ObjectsMadeInStartStartInTheSameFrame) {
    world.CreateObject("Spawner")->AddComponent<Spawner>();
    gEvents.clear();
    // One step covers both Starts, so the pass that starts components must also pick up those
    // added while it is running.
    Step();
    EXPECT_EQ(gEvents, (std::vector<std::string>{"r.Awake", "r.OnEnable", "r.Start"}));
}

TEST_F(LifecycleTest, ObjectsMadeDuringUpdateStartNextFrame) {
    auto* o = world.CreateObject("A");
    Add(o, "a");
    Step();
    // B is added between two steps. The recorder on A has already had its Start, so the next step
    // logs only b's.
    auto* b = world.CreateObject("B");
    Add(b, "b");
    gEvents.clear();
    Step();
    EXPECT_EQ(gEvents, (std::vector<std::string>{"b.Start"}));
}

TEST_F(LifecycleTest, PerFrameHooksRunInCreationOrderAcrossClassesThroughDestructionsAndSpawns) {
    auto* a = Add(world.CreateObject("A"), "a");
    world.CreateObject("Plain")->AddComponent<FindsSibling>();  // no per-frame hooks at all
    // Placed between the two recorders, so running hooks grouped by class instead of by age would
    // give a different order.
    auto* ticker = world.CreateObject("T")->AddComponent<Ticker>();
    auto* b = Add(world.CreateObject("B"), "b");
    a->logUpdates = b->logUpdates = true;
    // Uses up the pending Start calls, so the frames compared below hold only per-frame hooks.
    Step();
    gEvents.clear();
    // The clock goes from 1/60 s to about 0.037, 0.057 and 0.077 s over the three steps of 0.02 s;
    // each step passes exactly one multiple of 0.02, so each frame has one fixed step.
    Step(1, 0.02f);  // one fixed step exactly
    EXPECT_EQ(gEvents, (std::vector<std::string>{"a.FixedUpdate", "b.FixedUpdate", "a.Update", "t.Update",
                                                 "b.Update", "a.LateUpdate", "b.LateUpdate"}));

    // "a" goes at the end of this frame; the Recorder made in the ticker's Update waits for its
    // Start, then runs after everything older.
    world.Destroy(&a->gameObject());
    ticker->spawn = true;
    gEvents.clear();
    Step(1, 0.02f);
    // The new recorder's Awake and OnEnable sit between t.Update and b.Update because they run
    // inside the ticker's own Update. It gets no LateUpdate in this frame, as it has not started.
    EXPECT_EQ(gEvents, (std::vector<std::string>{"a.FixedUpdate", "b.FixedUpdate", "a.Update", "t.Update",
                                                 "r.Awake", "r.OnEnable", "b.Update", "a.LateUpdate",
                                                 "b.LateUpdate", "a.OnDisable", "a.OnDestroy"}));
    gEvents.clear();
    Step(1, 0.02f);
    // Start comes ahead of the fixed step, so the new recorder takes part in the whole frame,
    // behind b because it was made later.
    EXPECT_EQ(gEvents, (std::vector<std::string>{"r.Start", "b.FixedUpdate", "r.FixedUpdate", "t.Update",
                                                 "b.Update", "r.Update", "b.LateUpdate", "r.LateUpdate"}));
}

TEST_F(LifecycleTest, LookupsSeeActiveObjectsInCreationOrder) {
    auto* a = world.CreateObject("Same");
    auto* b = world.CreateObject("Same");
    a->SetTag("Enemy");
    b->SetTag("Enemy");
    Add(a, "a");
    Add(b, "b");
    EXPECT_EQ(world.Find("Same"), a);
    EXPECT_EQ(world.FindObjectOfType<Recorder>()->label, "a");
    // Each lookup skips inactive objects, so the answers move on to the object created second.
    a->SetActive(false);
    EXPECT_EQ(world.Find("Same"), b);
    EXPECT_EQ(world.FindObjectOfType<Recorder>()->label, "b");
    EXPECT_EQ(world.FindGameObjectsWithTag("Enemy"), (std::vector<GameObject*>{b}));
}

// The world keeps its objects by tag: the answers must be those of a walk over every object in
// creation order, whatever order the tags were given in, through copies, retagging and deaths.
TEST_F(LifecycleTest, TagLookupsFollowRetaggingCopiesAndDeathsInCreationOrder) {
    auto* a = world.CreateObject("a");
    auto* b = world.CreateObject("b");
    auto* c = world.CreateObject("c");
    c->SetTag("Enemy");
    a->SetTag("Enemy");  // tagged after a later object: still first
    // The copy takes over the tag and counts as the newest object, so it comes last.
    auto* copy = world.Instantiate(*a);
    EXPECT_EQ(world.FindGameObjectsWithTag("Enemy"), (std::vector<GameObject*>{a, c, copy}));
    EXPECT_EQ(world.FindWithTag("Enemy"), a);

    b->SetTag("Enemy");
    a->SetTag("Friend");
    EXPECT_EQ(world.FindGameObjectsWithTag("Enemy"), (std::vector<GameObject*>{b, c, copy}));
    EXPECT_EQ(world.FindGameObjectsWithTag("Friend"), (std::vector<GameObject*>{a}));
    // Four objects carry a tag by now: b, c and the copy as Enemy, a as Friend. All others must
    // still be found under the tag that new objects start with.
    EXPECT_EQ(world.FindGameObjectsWithTag("Untagged").size(), world.objects().size() - 4);

    world.Destroy(c);
    Step();
    EXPECT_EQ(world.FindGameObjectsWithTag("Enemy"), (std::vector<GameObject*>{b, copy}));
    auto* late = world.CreateObject("late");
    late->SetTag("Enemy");
    // The object keeps its tag, but lookups leave it out while it is inactive.
    b->SetActive(false);
    EXPECT_EQ(world.FindGameObjectsWithTag("Enemy"), (std::vector<GameObject*>{copy, late}));
    EXPECT_EQ(world.FindWithTag("Enemy"), copy);
    EXPECT_TRUE(world.FindGameObjectsWithTag("Nobody").empty());
    EXPECT_EQ(world.FindWithTag("Nobody"), nullptr);
}

TEST_F(LifecycleTest, ComponentsInParentAndChildren) {
    auto* root = world.CreateObject("Root");
    auto* mid = world.CreateObject("Mid", &root->transform());
    auto* leaf = world.CreateObject("Leaf", &mid->transform());
    Add(root, "root");
    Add(leaf, "leaf");
    // The search begins at the object itself: leaf finds its own recorder, while mid has none and
    // goes up to root.
    EXPECT_EQ(leaf->GetComponentInParent<Recorder>()->label, "leaf");
    EXPECT_EQ(mid->GetComponentInParent<Recorder>()->label, "root");
    EXPECT_EQ(mid->GetComponentInChildren<Recorder>()->label, "leaf");
    leaf->SetActive(false);
    // Inactive children are passed over unless the argument is true.
    EXPECT_EQ(mid->GetComponentInChildren<Recorder>(), nullptr);
    EXPECT_EQ(mid->GetComponentInChildren<Recorder>(true)->label, "leaf");
    // Counts the recorder on root itself as well as the one on the inactive leaf.
    EXPECT_EQ(root->GetComponentsInChildren<Recorder>(true).size(), 2u);
}

}  // namespace
