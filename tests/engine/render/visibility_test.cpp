// Renderer visibility, computed without any GL: frusta, layers, enabling, LOD groups, and
// which water a camera is under.

#include "engine/render/camera.h"
#include "engine/render/lod_group.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/quality_settings.h"
#include "engine/render/internal/render_system.h"
#include "engine/render/underwater_lens.h"
#include "engine/render/water.h"
#include "tests/support/world_fixture.h"

#include <gtest/gtest.h>

namespace {

using namespace engine;

class VisibilityTest : public testing_support::WorldTest {
protected:
    void SetUp() override {
        QualitySettings::SetQualityLevel(2);
        GameObject* o = world.CreateObject("Eye");
        cam = o->AddComponent<Camera>();
    }
    void TearDown() override { QualitySettings::SetQualityLevel(2); }

    MeshRenderer* Cube(Vec3 at, const char* name = "Cube", Transform* parent = nullptr) {
        GameObject* o = world.CreateObject(name, parent);
        o->transform().SetPosition(at);
        return o->AddComponent<MeshRenderer>();
    }
    Camera* cam = nullptr;
};

TEST_F(VisibilityTest, FollowsCamerasRenderersAndLayers) {
    MeshRenderer* ahead = Cube({0, 0, 10});
    MeshRenderer* behind = Cube({0, 0, -10});
    EXPECT_TRUE(ahead->isVisible());
    EXPECT_FALSE(behind->isVisible());

    ahead->gameObject().SetLayer(4);
    cam->cullingMask = ~(1 << 4);
    EXPECT_FALSE(ahead->isVisible()) << "layer not drawn by the camera";
    cam->cullingMask = -1;

    ahead->SetEnabled(false);
    EXPECT_FALSE(ahead->isVisible());
    ahead->SetEnabled(true);

    cam->SetEnabled(false);
    EXPECT_FALSE(ahead->isVisible()) << "no enabled camera";
    GameObject* rear = world.CreateObject("Rear");
    rear->transform().SetEulerAngles({0, 180, 0});
    rear->AddComponent<Camera>();
    EXPECT_TRUE(behind->isVisible()) << "any camera will do";
    EXPECT_FALSE(ahead->isVisible());
}

TEST_F(VisibilityTest, IsRightBeforeTheFirstFrame) {
    // A component asking in its Start sees the state of that moment, not the last picture.
    MeshRenderer* r = Cube({0, 0, 10});
    Step();
    r->transform().SetPosition({0, 0, -10});
    EXPECT_FALSE(r->isVisible());
}

class LODGroupTest : public VisibilityTest {
protected:
    void SetUp() override {
        VisibilityTest::SetUp();
        GameObject* g = world.CreateObject("Tree");
        group = g->AddComponent<LODGroup>();
        detailed = Cube({0, 0, 0}, "Detailed", &g->transform());
        coarse = Cube({0, 0, 0}, "Coarse", &g->transform());
        group->size = 1;
        group->SetLODs({LOD(0.5f, {detailed}), LOD(0.1f, {coarse})});
    }
    // Puts the camera where the group covers `share` of the view's height.
    void ViewAt(float share) {
        float viewHeight = 1.0f / share;
        float distance = viewHeight / (2 * std::tan(cam->fieldOfView * 0.5f * kDeg2Rad));
        cam->transform().SetPosition({0, 0, -distance});
    }
    LODGroup* group = nullptr;
    MeshRenderer* detailed = nullptr;
    MeshRenderer* coarse = nullptr;
};

TEST_F(LODGroupTest, ShowsOneEntryByScreenHeight) {
    struct Case {
        float share;
        int entry;
        bool detailedSeen, coarseSeen;
    } cases[] = {
        {0.9f, 0, true, false}, {0.55f, 0, true, false}, {0.3f, 1, false, true},
        {0.12f, 1, false, true}, {0.05f, -1, false, false},
    };
    for (auto& c : cases) {
        ViewAt(c.share);
        EXPECT_NEAR(group->ScreenRelativeHeight(*cam), c.share, 1e-4f);
        EXPECT_EQ(group->Select(*cam).index, c.entry) << c.share;
        EXPECT_EQ(detailed->isVisible(), c.detailedSeen) << c.share;
        EXPECT_EQ(coarse->isVisible(), c.coarseSeen) << c.share;
    }
}

TEST_F(LODGroupTest, EntriesCanBeReadAndReplaced) {
    ViewAt(0.9f);
    auto entries = group->GetLODs();
    ASSERT_EQ(entries.size(), 2u);
    // What a lower detail setting does: the near entry shows the coarse renderers, keeping
    // its own transition height.
    entries[0].renderers = entries[1].renderers;
    group->SetLODs(entries);
    EXPECT_TRUE(coarse->isVisible());
    EXPECT_FLOAT_EQ(group->GetLODs()[0].screenRelativeTransitionHeight, 0.5f);
    // A renderer no entry lists is the group's no longer: it draws like any other.
    EXPECT_FALSE(group->Lists(*detailed));
    EXPECT_TRUE(detailed->isVisible());
    ViewAt(0.05f);
    EXPECT_FALSE(coarse->isVisible());
    EXPECT_TRUE(detailed->isVisible());
}

TEST_F(LODGroupTest, LowerQualitySwitchesToCoarserEntriesSooner) {
    ViewAt(0.6f);
    EXPECT_EQ(group->Select(*cam).index, 0);
    QualitySettings::SetQualityLevel(0);  // LOD bias 0.4: the group counts as 0.24 of the screen
    EXPECT_EQ(group->Select(*cam).index, 1);
    EXPECT_TRUE(coarse->isVisible());
}

TEST_F(LODGroupTest, CrossFadeShowsBothEntriesInTheFadeBand) {
    group->fadeMode = LODFadeMode::CrossFade;
    auto entries = group->GetLODs();
    entries[0].fadeTransitionWidth = 0.5f;  // the lower half of [0.5, 1]
    group->SetLODs(entries);
    struct Case {
        float share, fade;
    } cases[] = {{0.9f, 0}, {0.8f, 0}, {0.625f, 0.5f}, {0.55f, 0.8f}};
    for (auto& c : cases) {
        ViewAt(c.share);
        auto s = group->Select(*cam);
        EXPECT_EQ(s.index, 0) << c.share;
        EXPECT_NEAR(s.fade, c.fade, 1e-3f) << c.share;
        EXPECT_EQ(coarse->isVisible(), c.fade > 0) << c.share;
    }
}

TEST_F(LODGroupTest, MeasuresItsSizeWhenNoneIsGiven) {
    GameObject* g = world.CreateObject("Wall");
    MeshRenderer* r = Cube({4, 0, 0}, "Slab", &g->transform());
    r->size = {3, 1, 1};
    auto* lod = g->AddComponent<LODGroup>();
    lod->SetLODs({LOD(0.1f, {r})});
    EXPECT_FLOAT_EQ(lod->size, 3);
    EXPECT_NEAR(Distance(lod->worldReferencePoint(), {4, 0, 0}), 0, 1e-5f);
    lod->ForceLOD(0);
    cam->transform().SetPosition({4, 0, -5000});
    EXPECT_EQ(lod->Select(*cam).index, 0) << "a forced entry ignores distance";
}

// The group a renderer answers to is remembered between frames: each case first lets the
// renderer find its group, then changes the hierarchy above it, and the group it answers to
// must follow. The camera sits where the group shows nothing, so the group's renderers are
// hidden and every other one is seen.
TEST_F(LODGroupTest, FollowsTheHierarchyAboveItsRenderers) {
    ViewAt(0.05f);
    auto seen = [&](MeshRenderer* r) {
        Step();
        return r->isVisible();
    };
    ASSERT_FALSE(seen(detailed));

    detailed->transform().SetParent(nullptr);
    EXPECT_TRUE(seen(detailed)) << "taken out of the group";
    detailed->transform().SetParent(&group->transform());
    EXPECT_FALSE(seen(detailed)) << "put back under the group";

    // An ancestor's new parent changes the chain of every object below it.
    GameObject* branch = world.CreateObject("Branch");
    detailed->transform().SetParent(&branch->transform());
    ASSERT_TRUE(seen(detailed));
    branch->transform().SetParent(&group->transform());
    EXPECT_FALSE(seen(detailed)) << "its parent went under the group";
    branch->transform().SetParent(nullptr);
    EXPECT_TRUE(seen(detailed)) << "its parent left the group";

    // A group made above it or destroyed changes nothing in the chain of parents.
    auto* nearer = branch->AddComponent<LODGroup>();
    nearer->size = 1;
    nearer->SetLODs({LOD(0.5f, {detailed})});
    EXPECT_FALSE(seen(detailed)) << "a group was added to its parent";
    world.Destroy(nearer);
    EXPECT_TRUE(seen(detailed)) << "its parent's group was destroyed";

    // Moving a parent moves what the group's distance is measured from.
    detailed->transform().SetParent(&group->transform());
    ASSERT_FALSE(seen(detailed));
    group->transform().SetPosition(cam->transform().position() + Vec3(0, 0, 1.2f));
    EXPECT_TRUE(seen(detailed)) << "the group came close to the camera";
}

class UnderwaterTest : public VisibilityTest {
protected:
    void SetUp() override {
        VisibilityTest::SetUp();
        GameObject* s = world.CreateObject("Brinel Waterplane");
        s->transform().SetPosition({0, 2, 0});
        sea = s->AddComponent<Water>();
        sea->size = {20, 20};
        GameObject* p = world.CreateObject("Pond");
        p->transform().SetPosition({100, 5, 0});
        pond = p->AddComponent<Water>();
        pond->size = {10, 10};
    }
    const Water* Under() { return world.Service<RenderSystem>().UnderwaterFor(*cam); }
    Water* sea = nullptr;
    Water* pond = nullptr;
};

TEST_F(UnderwaterTest, ACameraBelowASurfaceAndOverItIsUnderIt) {
    struct Case {
        Vec3 eye;
        const Water* under;
    } cases[] = {
        {{0, 1, 0}, sea}, {{0, 3, 0}, nullptr}, {{50, 1, 0}, nullptr},  // beside both
        {{102, 4, 3}, pond},
    };
    for (auto& c : cases) {
        cam->transform().SetPosition(c.eye);
        EXPECT_EQ(Under(), c.under) << c.eye.x << "," << c.eye.y;
    }
}

TEST_F(UnderwaterTest, ALensLimitsItsCameraToItsPlanes) {
    auto* lens = world.CreateObject("Hands")->AddComponent<UnderwaterLens>();
    lens->mainCamera = &cam->gameObject();
    lens->waterPlanes = {&pond->gameObject()};
    cam->transform().SetPosition({0, 1, 0});
    EXPECT_EQ(Under(), nullptr) << "the sea is not in the lens's list";
    lens->waterPlanes = {&sea->gameObject()};
    EXPECT_EQ(Under(), sea);
}

}  // namespace
