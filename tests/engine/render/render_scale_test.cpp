// The render scale: the world drawn into a smaller colour and depth buffer and scaled up into
// the frame target. At 100 % nothing changes (the frame target itself, the same pixels); below
// it the buffer has the scaled size, follows the frame target's size, leaves the frame target
// bound for the GUI, and the program's GUI stays sharp over a scaled world.

#include "engine/data/internal/yaml_scene_source.h"
#include "engine/platform/internal/gl.h"
#include "engine/platform/internal/offscreen_gl.h"
#include "engine/platform/platform.h"
#include "engine/prefs/prefs.h"
#include "engine/render/internal/render_fixture.h"
#include "engine/render/internal/render_system.h"
#include "engine/render/internal/world_target.h"
#include "tests/engine/render/offscreen_gl.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

namespace {

using namespace engine;
using render_test::Pixel;

constexpr int kWidth = 320, kHeight = 180;

void SetRenderScale(int percent) {
    platform::DisplayChoices d = platform::Display();
    d.renderScale = percent;
    platform::SetDisplay(d);
}

TEST(RenderScaleSize, RoundsEachSideAndHoldsThePercentToItsRange) {
    struct Case {
        int width, height, percent, outWidth, outHeight;
    } cases[] = {
        {1280, 720, 100, 1280, 720}, {1280, 720, 75, 960, 540}, {1280, 720, 50, 640, 360},
        {333, 201, 50, 167, 101},    // halves round up
        {1280, 720, 10, 320, 180},   // below the least: the least
        {1280, 720, 150, 1280, 720}, // above full: full
        {1, 1, 25, 1, 1},            // never below a pixel
    };
    for (const Case& c : cases) {
        int w = 0, h = 0;
        WorldTarget::ScaledSize(c.width, c.height, c.percent, w, h);
        EXPECT_EQ(w, c.outWidth) << c.width << "x" << c.height << " at " << c.percent;
        EXPECT_EQ(h, c.outHeight) << c.width << "x" << c.height << " at " << c.percent;
    }
}

struct Api {
    const char* name;
    bool gles;
};

class RenderScalePicture : public ::testing::TestWithParam<Api> {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(gl.Open(kWidth, kHeight, GetParam().gles, error)) << error;
        SetRenderScale(100);
    }
    void TearDown() override { SetRenderScale(100); }
    std::unique_ptr<World> Fixture() {
        auto w = std::make_unique<World>();
        w->screen = {kWidth, kHeight};
        w->assets.SetLoader(MakeAssetLoader(LANDFALL_ASSETS_DIR, w->assets));
        w->scenes.RegisterCodeScene(kRenderFixtureScene, BuildRenderFixture);
        std::string error;
        EXPECT_TRUE(w->scenes.LoadSceneNow(kRenderFixtureScene, error)) << error;
        w->Service<RenderSystem>().SetTarget(gl.target());
        return w;
    }
    std::vector<Pixel> Read() {
        gl.Read();
        std::vector<Pixel> out;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) out.push_back(gl.At(static_cast<float>(x), static_cast<float>(y)));
        return out;
    }
    static int Difference(const std::vector<Pixel>& a, const std::vector<Pixel>& b, int& largest) {
        int differing = 0;
        largest = 0;
        for (size_t i = 0; i < a.size(); ++i) {
            const int d = std::max({std::abs(a[i].r - b[i].r), std::abs(a[i].g - b[i].g), std::abs(a[i].b - b[i].b)});
            largest = std::max(largest, d);
            differing += d > 0;
        }
        return differing;
    }

    render_test::OffscreenGL gl;  // outlives the worlds, whose renderers free GL objects
};

TEST_P(RenderScalePicture, FullScaleDrawsTheFrameItselfAndComingBackToItGivesTheSamePixels) {
    // Two worlds run alike; the second spends frames at half scale on the way.
    auto plain = Fixture();
    for (int i = 0; i < 4; ++i) plain->Frame(1.0f / 60.0f);
    const platform::FrameTarget& drawn = plain->Service<RenderSystem>().worldTarget();
    EXPECT_EQ(drawn.framebuffer, gl.target().framebuffer) << "no buffer of its own at 100 %";
    EXPECT_EQ(drawn.width, kWidth);
    const std::vector<Pixel> expected = Read();
    plain.reset();

    auto scaled = Fixture();
    SetRenderScale(50);
    for (int i = 0; i < 3; ++i) scaled->Frame(1.0f / 60.0f);
    const std::vector<Pixel> half = Read();
    SetRenderScale(100);
    scaled->Frame(1.0f / 60.0f);
    int largest = 0;
    EXPECT_EQ(Difference(Read(), expected, largest), 0) << "largest difference " << largest;
    EXPECT_GT(Difference(half, expected, largest), 0) << "half scale is a picture of its own";
}

TEST_P(RenderScalePicture, HalfScaleDrawsAScaledBufferThatFollowsTheFrameTarget) {
    auto w = Fixture();
    SetRenderScale(50);
    w->Frame(1.0f / 60.0f);
    const RenderSystem& rs = w->Service<RenderSystem>();
    EXPECT_NE(rs.worldTarget().framebuffer, gl.target().framebuffer);
    EXPECT_EQ(rs.worldTarget().width, kWidth / 2);
    EXPECT_EQ(rs.worldTarget().height, kHeight / 2);
    // The frame target is left bound at its full size: the GUI draws there.
    GLint bound = -1, viewport[4] = {};
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(static_cast<unsigned>(bound), gl.target().framebuffer);
    EXPECT_EQ(viewport[2], kWidth);
    EXPECT_EQ(viewport[3], kHeight);
    // The scaled picture covers the whole frame: nothing of the context's magenta is left.
    gl.Read();
    int undrawn = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            Pixel p = gl.At(static_cast<float>(x), static_cast<float>(y));
            undrawn += p.r > 240 && p.g < 20 && p.b > 240;
        }
    EXPECT_EQ(undrawn, 0);

    // The window grows: the buffer follows it at the same scale.
    platform::OffscreenFramebuffer larger;
    larger.Resize(400, 240);
    ASSERT_TRUE(larger.complete());
    w->screen = {400, 240};
    w->Service<RenderSystem>().SetTarget(larger.target());
    SetRenderScale(75);
    w->Frame(1.0f / 60.0f);
    EXPECT_EQ(rs.worldTarget().width, 300);
    EXPECT_EQ(rs.worldTarget().height, 180);
    w->Service<RenderSystem>().SetTarget(gl.target());
    w->screen = {kWidth, kHeight};
    SetRenderScale(100);
    w->Frame(1.0f / 60.0f);
    EXPECT_EQ(rs.worldTarget().framebuffer, gl.target().framebuffer) << "back at full scale, the buffer is let go";
}

INSTANTIATE_TEST_SUITE_P(Apis, RenderScalePicture,
                         ::testing::Values(Api{"GL 3.3 core", false}, Api{"GLES 3.0", true}),
                         [](const auto& api) { return api.param.gles ? "GLES" : "Desktop"; });

}  // namespace
