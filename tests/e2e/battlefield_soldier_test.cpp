// The soldier figures' body controllers as the soldier code drives them: the state each set of
// parameters leads to, deaths that nothing brings back, and the idles of the craft.

#include "engine/anim/animator.h"
#include "engine/data/internal/yaml_scene_source.h"
#include "tests/support/world_fixture.h"

#include <functional>

namespace {

// Spawns soldier templates from the shipped assets into a test world, sets parameters on their
// animators, steps a few frames and compares the name of the state reached. The fixture installs
// the asset loader before a test body runs, and Spawn builds on it to hand back the animator of a
// figure that has already had one step. The tests then follow one pattern: set, step, compare.
// Where a test loops over many figures, it destroys each before making the next.
const std::string kAssets = LANDFALL_ASSETS_DIR;

class BattlefieldSoldierTest : public testing_support::WorldTest {
protected:
    void SetUp() override {
        world.MakeCurrent();
        world.assets.SetLoader(engine::MakeAssetLoader(kAssets, world.assets));
    }
    // `seat`: made a child of it, as a soldier riding the landing craft is.
    engine::Animator* Spawn(const std::string& templateName, engine::Transform* seat = nullptr) {
        auto t = world.assets.Get<engine::Template>(templateName);
        EXPECT_TRUE(t) << templateName;
        // A missing template is recorded as a failure above, but EXPECT does not stop the
        // function, and ASSERT cannot be used in one that returns a value. The null leaves it to
        // the caller's ASSERT_NE to end the test.
        if (!t) return nullptr;
        engine::GameObject* o = world.Instantiate(*t, {0, 0, 0}, engine::Quat(1, 0, 0, 0), seat);
        Step();
        return o->GetComponent<engine::Animator>();
    }
};

TEST_F(BattlefieldSoldierTest, ParametersLeadToTheirStates) {
    using Set = std::function<void(engine::Animator&)>;
    // `set` runs once per controller, on a new figure each time; `what` serves only the failure
    // message.
    struct Row {
        const char* what;
        Set set;
        const char* state;
    };
    // The "Dead" rows choose their fall by DeathAnim or Boom, the "Die" rows by DeathType, so the
    // same state can be reached by both roads: DeathAnim 50 with "Dead" and DeathType 1 with "Die"
    // both give DeathForward.
    const Row rows[] = {
        {"standing still", [](engine::Animator&) {}, "Idle"},
        {"walking", [](engine::Animator& a) { a.SetFloat("Forward", 1.5f); }, "Walk"},
        {"walking backward", [](engine::Animator& a) { a.SetFloat("Forward", -1); }, "Walk"},
        {"running", [](engine::Animator& a) { a.SetFloat("Forward", 3.5f); }, "Run"},
        {"sidestepping", [](engine::Animator& a) { a.SetFloat("Side", -1); }, "Strafe"},
        {"crouching", [](engine::Animator& a) { a.SetBool("Crouch", true); }, "Crouch"},
        {"firing crouched", [](engine::Animator& a) { a.SetBool("Crouch", true), a.SetBool("Fire", true); }, "CrouchFire"},
        {"firing standing", [](engine::Animator& a) { a.SetBool("Fire", true); }, "Fire"},
        {"prone beats crouch", [](engine::Animator& a) { a.SetBool("Prone", true), a.SetBool("Crouch", true); }, "Prone"},
        {"swimming beats all", [](engine::Animator& a) { a.SetBool("Swimming", true), a.SetBool("Prone", true); }, "Swim"},
        {"reloading", [](engine::Animator& a) { a.SetTrigger("Reload"); }, "Reload"},
        {"jumping", [](engine::Animator& a) { a.SetBool("Jumping", true); }, "Jump"},
        {"shot, DeathAnim 10", [](engine::Animator& a) { a.SetInteger("DeathAnim", 10), a.SetTrigger("Dead"); }, "DeathBack"},
        {"shot, DeathAnim 50", [](engine::Animator& a) { a.SetInteger("DeathAnim", 50), a.SetTrigger("Dead"); }, "DeathForward"},
        {"shot, DeathAnim 99", [](engine::Animator& a) { a.SetInteger("DeathAnim", 99), a.SetTrigger("Dead"); }, "DeathSide"},
        {"blown up", [](engine::Animator& a) { a.SetBool("Boom", true), a.SetTrigger("Dead"); }, "DeathBlast"},
        {"Die with DeathType 1", [](engine::Animator& a) { a.SetInteger("DeathType", 1), a.SetTrigger("Die"); }, "DeathForward"},
        {"Die with DeathType 3", [](engine::Animator& a) { a.SetInteger("DeathType", 3), a.SetTrigger("Die"); }, "DeathBlast"},
    };
    // The squad ashore, the riflemen beside it and the enemy share their states.
    for (const char* controller : {"Soldier", "Rifleman", "EnemySoldier"})
        for (const Row& r : rows) {
            // A new figure for each of the 3 x 18 cases: bools left by an earlier row would steer
            // the next one, and a dead figure would not leave its death state.
            engine::Animator* a = Spawn("AllySoldier");
            ASSERT_NE(a, nullptr);
            // The same body template carries all three controllers. The swap comes before r.set,
            // so the parameters are set with the controller under test in place.
            a->SetController(world.assets.Get<engine::AnimatorController>(controller));
            r.set(*a);
            Step(3);
            EXPECT_EQ(a->currentStateName(), r.state) << controller << ": " << r.what;
            world.Destroy(&a->gameObject());
        }
}

TEST_F(BattlefieldSoldierTest, StanceChangesGoThroughAndBackToIdle) {
    engine::Animator* a = Spawn("EnemySoldier");
    ASSERT_NE(a, nullptr);
    // One figure walks the whole list, so each step starts from the state before it: 3, 1, 0 slows
    // down by way of Walk, while the last 3, 0 drops from Run straight to Idle.
    const std::pair<float, const char*> steps[] = {{3, "Run"}, {1, "Walk"}, {0, "Idle"}, {3, "Run"}, {0, "Idle"}};
    for (auto [forward, state] : steps) {
        a->SetFloat("Forward", forward);
        Step(3);
        EXPECT_EQ(a->currentStateName(), state) << "Forward " << forward;
    }
    // Forward is still 0 from the last step, which is why Idle is the state to come back to.
    a->SetTrigger("Reload");
    Step(3);
    EXPECT_EQ(a->currentStateName(), "Reload");
    // An upper limit for the reload, not its exact length.
    StepSeconds(2.5f);
    EXPECT_EQ(a->currentStateName(), "Idle") << "a reload ends where it began";
}

TEST_F(BattlefieldSoldierTest, TheDeadStayDown) {
    engine::Animator* a = Spawn("AllySoldier");
    ASSERT_NE(a, nullptr);
    // DeathAnim and Boom are left untouched, so the fall is the one their starting values pick.
    a->SetTrigger("Dead");
    Step(3);
    ASSERT_EQ(a->currentStateName(), "DeathBack");
    // Each of these moves a living figure: Forward 3 to Run, Crouch to Crouch, Reload to Reload.
    a->SetFloat("Forward", 3);
    a->SetBool("Crouch", true);
    a->SetTrigger("Reload");
    a->SetTrigger("Jump");
    StepSeconds(3);
    EXPECT_EQ(a->currentStateName(), "DeathBack");
    // The figure ends lying on the ground.
    engine::GameObject* body = nullptr;
    // Looks at direct children only. The height checked below is local to the figure's root, so it
    // measures the pose and not the ground.
    for (engine::Transform* c : a->transform().children())
        if (c->gameObject().name() == "Body") body = &c->gameObject();
    ASSERT_NE(body, nullptr);
    EXPECT_LT(body->transform().localPosition().y, 0.3f);
}

TEST_F(BattlefieldSoldierTest, RidersWaitInTheIdleTheirNumberPicks) {
    // A squad soldier standing free goes ashore at once; a rider waits.
    engine::Transform* craft = &world.CreateObject("Craft")->transform();
    for (int n = 0; n < 4; ++n) {
        engine::Animator* a = Spawn("SquadSoldier", craft);
        ASSERT_NE(a, nullptr);
        // The number comes after Spawn's own step, so the state has to follow a number given to a
        // figure already riding; 2, for example, must lead to BoatIdle2.
        a->SetInteger("IdleNum", n);
        Step(3);
        EXPECT_EQ(a->currentStateName(), "BoatIdle" + std::to_string(n));
        world.Destroy(&a->gameObject());
    }
}

}  // namespace
