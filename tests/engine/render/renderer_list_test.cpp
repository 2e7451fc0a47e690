// The render system's list of renderers: each enabled renderer once, in the order they were
// enabled, whatever the order of enabling, disabling, adding twice or removing twice.

#include "engine/render/internal/render_system.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "tests/support/world_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace engine;

// Enables, disables, re-adds and destroys renderers and compares the render system's list with the
// expected pointers in order. Components enter the list when they are added to an object, so a
// direct Add or Remove in these tests is a second one and must change nothing.
class RendererListTest : public testing_support::WorldTest {
protected:
    Renderer* Make(const char* name) { return world.CreateObject(name)->AddComponent<MeshRenderer>(); }
    // A reference to the system's own list, so each call shows its present state.
    const std::vector<Renderer*>& list() { return world.Service<RenderSystem>().renderers(); }
};

TEST_F(RendererListTest, HoldsEachEnabledRendererOnceInOrderOfEnabling) {
    Renderer* a = Make("A");
    Renderer* b = Make("B");
    Renderer* c = Make("C");
    RenderSystem& rs = world.Service<RenderSystem>();
    ASSERT_EQ(list(), (std::vector<Renderer*>{a, b, c}));

    b->SetEnabled(false);
    EXPECT_EQ(list(), (std::vector<Renderer*>{a, c}));
    b->SetEnabled(true);
    EXPECT_EQ(list(), (std::vector<Renderer*>{a, c, b})) << "enabled again: goes last";

    rs.Add(a);
    EXPECT_EQ(list(), (std::vector<Renderer*>{a, c, b})) << "added twice: kept once, in place";

    c->SetEnabled(false);
    // Disabling has already taken c out, so this removes a renderer that is not listed.
    rs.Remove(c);
    EXPECT_EQ(list(), (std::vector<Renderer*>{a, b})) << "removed twice";
    c->SetEnabled(true);
    EXPECT_EQ(list(), (std::vector<Renderer*>{a, b, c}));

    world.Destroy(&a->gameObject());
    // Destruction takes effect in the frame, so the list is checked only after a step.
    Step();
    EXPECT_EQ(list(), (std::vector<Renderer*>{b, c}));
}

TEST_F(RendererListTest, ParticleSystemsFollowTheirRenderers) {
    auto* ps = world.CreateObject("Smoke")->AddComponent<ParticleSystem>();
    RenderSystem& rs = world.Service<RenderSystem>();
    rs.Add(ps);
    ps->SetEnabled(false);
    // Had the second Add made a second entry, one disable would leave a pointer behind and this
    // would find it.
    EXPECT_TRUE(std::find(list().begin(), list().end(), ps) == list().end());
    ps->SetEnabled(true);
    EXPECT_EQ(std::count(list().begin(), list().end(), ps), 1);
}

}  // namespace
