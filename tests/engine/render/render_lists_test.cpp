// The render system's lists of renderers by pass: each enabled renderer on an active object is
// in exactly the list of the pass that draws it, in the order of the list of all renderers,
// and leaves it when it is disabled, deactivated or destroyed (a pass would otherwise read a
// freed component); adding one twice or removing one twice changes no list.

#include "engine/render/internal/render_system.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/water.h"
#include "tests/support/world_fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace engine;

class RenderListsTest : public testing_support::WorldTest {
protected:
    template <class T>
    T* Make(const char* name) {
        return world.CreateObject(name)->AddComponent<T>();
    }

    // Each pass's list as object names, and the list of all renderers kept to the renderers
    // those lists hold, so that the relative order can be compared.
    struct Lists {
        std::vector<std::string> meshes, waters, billboards, all;
    };
    Lists Read() {
        const RenderSystem& rs = world.Service<RenderSystem>();
        Lists l;
        for (MeshRenderer* m : rs.meshRenderers()) l.meshes.push_back(m->gameObject().name());
        for (Water* w : rs.waters()) l.waters.push_back(w->gameObject().name());
        for (const RenderSystem::Billboard& b : rs.billboards()) {
            // Exactly one of the two, and the one the renderer is.
            EXPECT_NE(b.particles == nullptr, b.sprite == nullptr) << b.renderer->gameObject().name();
            EXPECT_EQ(b.particles ? static_cast<Renderer*>(b.particles) : static_cast<Renderer*>(b.sprite), b.renderer);
            l.billboards.push_back(b.renderer->gameObject().name());
        }
        for (Renderer* r : rs.renderers()) l.all.push_back(r->gameObject().name());
        return l;
    }
};

using Names = std::vector<std::string>;

TEST_F(RenderListsTest, EachRendererIsInItsPassListInEnablingOrder) {
    MeshRenderer* first = Make<MeshRenderer>("mesh 1");
    Make<Water>("sea");
    SpriteRenderer* sprite = Make<SpriteRenderer>("sprite");
    ParticleSystem* smoke = Make<ParticleSystem>("smoke");
    Make<MeshRenderer>("mesh 2");

    Lists l = Read();
    EXPECT_EQ(l.meshes, (Names{"mesh 1", "mesh 2"}));
    EXPECT_EQ(l.waters, (Names{"sea"}));
    EXPECT_EQ(l.billboards, (Names{"sprite", "smoke"}));
    EXPECT_EQ(l.all, (Names{"mesh 1", "sea", "sprite", "smoke", "mesh 2"}));

    // Enabled again, a renderer goes to the end of both its list and the list of all.
    first->SetEnabled(false);
    sprite->gameObject().SetActive(false);
    l = Read();
    EXPECT_EQ(l.meshes, (Names{"mesh 2"}));
    EXPECT_EQ(l.billboards, (Names{"smoke"}));
    first->SetEnabled(true);
    sprite->gameObject().SetActive(true);
    l = Read();
    EXPECT_EQ(l.meshes, (Names{"mesh 2", "mesh 1"}));
    EXPECT_EQ(l.billboards, (Names{"smoke", "sprite"}));
    EXPECT_EQ(l.all, (Names{"sea", "smoke", "mesh 2", "mesh 1", "sprite"}));

    // Enabling an enabled renderer again lists it once.
    first->SetEnabled(true);
    EXPECT_EQ(Read().meshes, (Names{"mesh 2", "mesh 1"}));

    world.Destroy(&smoke->gameObject());
    world.Destroy(&first->gameObject());
    Step();
    l = Read();
    EXPECT_EQ(l.meshes, (Names{"mesh 2"}));
    EXPECT_EQ(l.billboards, (Names{"sprite"}));
    EXPECT_EQ(l.all, (Names{"sea", "mesh 2", "sprite"}));
}

TEST_F(RenderListsTest, AddingTwiceOrRemovingTwiceChangesNoList) {
    MeshRenderer* mesh = Make<MeshRenderer>("mesh");
    ParticleSystem* smoke = Make<ParticleSystem>("smoke");
    Make<SpriteRenderer>("sprite");
    RenderSystem& rs = world.Service<RenderSystem>();

    rs.Add(mesh);
    rs.Add(smoke);
    Lists l = Read();
    EXPECT_EQ(l.all, (Names{"mesh", "smoke", "sprite"})) << "added twice: kept once, in place";
    EXPECT_EQ(l.meshes, (Names{"mesh"}));
    EXPECT_EQ(l.billboards, (Names{"smoke", "sprite"}));

    smoke->SetEnabled(false);
    rs.Remove(smoke);
    l = Read();
    EXPECT_EQ(l.all, (Names{"mesh", "sprite"})) << "removed twice";
    EXPECT_EQ(l.billboards, (Names{"sprite"}));
    smoke->SetEnabled(true);
    l = Read();
    EXPECT_EQ(l.all, (Names{"mesh", "sprite", "smoke"}));
    EXPECT_EQ(l.billboards, (Names{"sprite", "smoke"}));
}

// Whatever a frame does to a renderer, its object or the objects above it, the lists hold
// exactly the renderers that are active and enabled: none that a pass must skip, none left out.
TEST_F(RenderListsTest, TheListsHoldExactlyTheRenderersThatAreActiveAndEnabled) {
    GameObject* parent = world.CreateObject("parent");
    GameObject* other = world.CreateObject("other parent");
    std::vector<Renderer*> renderers;
    for (int i = 0; i < 3; ++i) {
        GameObject* o = world.CreateObject("mesh " + std::to_string(i), &parent->transform());
        renderers.push_back(o->AddComponent<MeshRenderer>());
        renderers.push_back(world.CreateObject("sprite " + std::to_string(i), &o->transform())->AddComponent<SpriteRenderer>());
    }
    renderers.push_back(world.CreateObject("sea", &parent->transform())->AddComponent<Water>());
    auto check = [&](const char* after) {
        const RenderSystem& rs = world.Service<RenderSystem>();
        size_t effective = 0;
        for (Renderer* r : renderers) effective += r->isActiveAndEnabled();
        for (MeshRenderer* m : rs.meshRenderers()) EXPECT_TRUE(m->isActiveAndEnabled()) << after;
        for (Water* w : rs.waters()) EXPECT_TRUE(w->isActiveAndEnabled()) << after;
        for (const RenderSystem::Billboard& b : rs.billboards()) EXPECT_TRUE(b.renderer->isActiveAndEnabled()) << after;
        EXPECT_EQ(rs.meshRenderers().size() + rs.waters().size() + rs.billboards().size(), effective) << after;
    };
    struct Change {
        const char* what;
        std::function<void()> run;
    };
    const Change changes[] = {
        {"the start", [] {}},
        {"a renderer disabled", [&] { renderers[0]->SetEnabled(false); }},
        {"its object deactivated", [&] { renderers[0]->gameObject().SetActive(false); }},
        {"the renderer enabled under its inactive object", [&] { renderers[0]->SetEnabled(true); }},
        {"the parent deactivated", [&] { parent->SetActive(false); }},
        {"the parent activated", [&] { parent->SetActive(true); }},
        {"an object moved under an inactive parent", [&] {
             other->SetActive(false);
             renderers[2]->transform().SetParent(&other->transform());
         }},
        {"that parent activated", [&] { other->SetActive(true); }},
        {"an object destroyed, at the end of the frame", [&] {
             world.Destroy(&renderers[4]->gameObject());
             Step();
             renderers.erase(renderers.begin() + 4, renderers.begin() + 6);
         }},
    };
    for (const Change& c : changes) {
        c.run();
        check(c.what);
    }
}

}  // namespace
