// Drawing less where less shows: a camera cut to a band (a letterbox's scissor) draws the same
// pixels in the band as uncut and black outside it, and does not draw what lies only outside;
// a frame under a screen cover is black and costs no drawing, and the frame after it is the one
// that would have been drawn had there been no cover.

#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/screen_cover.h"
#include "engine/render/internal/render_fixture.h"
#include "engine/render/internal/render_system.h"
#include "tests/engine/render/offscreen_gl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using namespace engine;

constexpr int kWidth = 320, kHeight = 180;

struct Picture {
    std::vector<render_test::Pixel> px;
    RenderSystem::Stats stats;
    const render_test::Pixel& At(int x, int y) const { return px[static_cast<size_t>(y * kWidth + x)]; }
};

class PartialViewPicture : public ::testing::Test {
protected:
    render_test::OffscreenGL gl;
    World world;
    RenderSystem* rs = nullptr;

    void SetUp() override {
        std::string error;
        ASSERT_TRUE(gl.Open(kWidth, kHeight, false, error)) << error;
        world.screen = {kWidth, kHeight};
        BuildRenderFixture(world);
        rs = &world.Service<RenderSystem>();
        rs->SetTarget(gl.target());
        world.Frame(1.0f / 60.0f);
    }

    // One frame in which no time passes (particles and water stand still between pictures).
    Picture Frame() {
        world.Frame(0);
        gl.Read();
        Picture p;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) p.px.push_back(gl.At(static_cast<float>(x), static_cast<float>(y)));
        p.stats = rs->stats();
        return p;
    }

    // A row of boxes across the top of the view, and nothing else there.
    void AddBoxesAtTheTop() {
        Camera* cam = Camera::main();
        for (int i = 0; i < 5; ++i) {
            Vec3 at = cam->ViewportToWorldPoint({0.1f + 0.2f * static_cast<float>(i), 0.93f, 12});
            GameObject* o = world.CreateObject("Top box");
            o->transform().SetPosition(at);
            auto* mr = o->AddComponent<MeshRenderer>();
            mr->mesh = PrimitiveType::Box;
            mr->size = Vec3(0.4f);
            mr->material.color = {0.9f, 0.8f, 0.1f, 1};
        }
    }
};

int Difference(const render_test::Pixel& a, const render_test::Pixel& b) {
    return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

TEST_F(PartialViewPicture, ABandOfTheViewIsTheSamePictureThereAndBlackElsewhere) {
    AddBoxesAtTheTop();
    const Picture whole = Frame();
    // A band whose edges fall inside pixel rows, as a letterbox's do.
    Camera::main()->scissor = {0, 0.2f + 0.3f / kHeight, 1, 0.55f};
    const Picture band = Frame();
    const int y0 = static_cast<int>(std::floor((0.2f + 0.3f / kHeight) * kHeight));
    const int y1 = static_cast<int>(std::ceil((0.75f + 0.3f / kHeight) * kHeight));
    int changedInBand = 0, litOutside = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            if (y >= y0 && y < y1) changedInBand += Difference(whole.At(x, y), band.At(x, y)) > 0;
            else litOutside += Difference(band.At(x, y), {0, 0, 0}) > 0;
        }
    EXPECT_EQ(changedInBand, 0) << "the band is drawn with the whole view's projection";
    EXPECT_EQ(litOutside, 0) << "outside the band the view is black";
    EXPECT_LT(band.stats.instances, whole.stats.instances) << "what lies only outside the band is not drawn";

    Camera::main()->scissor = {0, 0, 1, 1};
    const Picture again = Frame();
    int changed = 0;
    for (size_t i = 0; i < whole.px.size(); ++i) changed += Difference(whole.px[i], again.px[i]) > 0;
    EXPECT_EQ(changed, 0) << "the whole view again once the band is let go";
}

TEST_F(PartialViewPicture, ACoveredFrameIsBlackAndTheNextIsAsIfNothingHadCoveredIt) {
    const Picture before = Frame();
    ASSERT_GT(before.stats.drawCalls, 0);

    ScreenCover::CoverThisFrame(world);
    const Picture covered = Frame();
    int lit = 0;
    for (const auto& p : covered.px) lit += Difference(p, {0, 0, 0}) > 0;
    EXPECT_EQ(lit, 0) << "a covered frame is black";
    EXPECT_EQ(covered.stats.drawCalls, 0) << "nothing is drawn under a cover";

    const Picture after = Frame();
    int changed = 0;
    for (size_t i = 0; i < before.px.size(); ++i) changed += Difference(before.px[i], after.px[i]) > 0;
    EXPECT_EQ(changed, 0) << "the cover lasts one frame and leaves nothing behind";
}

}  // namespace
