// Engine systems made while another system runs its step (an animation event creating the
// first sound source, say) join the frame without disturbing the step under way.

#include "tests/support/world_fixture.h"

#include <string>
#include <vector>

namespace {

int gLateSteps = 0;

struct CoreTestLateSystem : engine::Subsystem {
    explicit CoreTestLateSystem(engine::World&) {}
    void Animate(engine::World&, float) override { ++gLateSteps; }
};

// Makes several systems from inside its own step, enough to move the list in memory.
template <int N>
struct CoreTestFiller : engine::Subsystem {
    explicit CoreTestFiller(engine::World&) {}
};

struct CoreTestMaker : engine::Subsystem {
    explicit CoreTestMaker(engine::World&) {}
    void Animate(engine::World& w, float) override {
        w.Service<CoreTestFiller<1>>();
        w.Service<CoreTestFiller<2>>();
        w.Service<CoreTestFiller<3>>();
        w.Service<CoreTestFiller<4>>();
        w.Service<CoreTestLateSystem>();
    }
};

std::vector<std::string> gSteps;

struct CoreTestRecorder : engine::Subsystem {
    explicit CoreTestRecorder(engine::World&) {}
    void Input(engine::World&) override { gSteps.push_back("input"); }
    void Animate(engine::World&, float) override { gSteps.push_back("animate"); }
    void Render(engine::World&) override { gSteps.push_back("render"); }
    void Gui(engine::World&) override { gSteps.push_back("gui"); }
};

class SubsystemOrderTest : public testing_support::WorldTest {};

// The program clears the frame target from this call: before it, the frame's drawing would be
// wiped; at the top of the frame, the update would wait on the driver.
TEST_F(SubsystemOrderTest, BeforeRenderRunsOncePerFrameBetweenTheUpdateAndTheDrawing) {
    gSteps.clear();
    world.Service<CoreTestRecorder>();
    world.SetBeforeRender([] { gSteps.push_back("before render"); });
    Step(2);
    const std::vector<std::string> frame = {"input", "animate", "before render", "render", "gui"};
    std::vector<std::string> two = frame;
    two.insert(two.end(), frame.begin(), frame.end());
    EXPECT_EQ(gSteps, two);
}

TEST_F(SubsystemOrderTest, ASystemMadeDuringAStepJoinsTheFrame) {
    gLateSteps = 0;
    world.Service<CoreTestMaker>();
    world.Service<CoreTestFiller<0>>();  // a system after the maker: the step goes on past it
    Step();
    Step();
    EXPECT_GE(gLateSteps, 1);
    EXPECT_NE(world.FindService<CoreTestLateSystem>(), nullptr);
}

}  // namespace
