// Engine systems made while another system runs its step (an animation event creating the
// first sound source, say) join the frame without disturbing the step under way.

#include "tests/support/world_fixture.h"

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

class SubsystemOrderTest : public testing_support::WorldTest {};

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
