// Pictures of the fixture scene: drawn in this process on desktop GL and on GLES, written
// as PNG, and drawn by the `landfall` program headless and under Xvfb. Checked on known
// pixels (what should be where), never byte for byte.

#include "engine/data/internal/yaml_scene_source.h"
#include "engine/render/camera.h"
#include "engine/render/internal/gl_renderer.h"
#include "engine/render/quality_settings.h"
#include "engine/render/internal/render_fixture.h"
#include "engine/render/internal/render_system.h"
#include "engine/render/screen_overlay.h"
#include "tests/engine/render/offscreen_gl.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>

namespace {

using namespace engine;
using render_test::Pixel;

// Draws the fixture scene and judges it by colour at a few known points. FixtureProbes projects
// landmarks through the main camera to screen points, and ExpectFixture tests the pixel at each,
// whether it was read back from GL or from a PNG. The parameterised tests draw in this process
// once per GL API: run frames, call gl.Read, then look at pixels. The last tests run a world with
// no GL context, and start the program itself twice to compare its two pictures.
constexpr int kWidth = 320, kHeight = 180;

struct Probe {
    const char* what;
    Vec2 at;  // screen pixels from the bottom left
    // Compares channels with each other and with loose limits, so that small shading differences
    // between drivers pass.
    bool (*looksRight)(Pixel);
};

// Where the fixture's landmarks fall on the screen, from its main camera.
std::vector<Probe> FixtureProbes(World& w) {
    // The points come from the main camera and not from w, so the world that holds the fixture
    // must be alive when this is called.
    Camera* cam = Camera::main();
    auto on = [&](Vec3 p) { return Vec2(cam->WorldToScreenPoint(p)); };
    return {
        {"overcast sky", {kWidth * 0.5f, kHeight - 3.0f},
         [](Pixel p) { return p.r + p.g + p.b > 330 && p.b >= p.r - 5; }},
        {"red box", on({-3.5f, 1, -1}), [](Pixel p) { return p.r > 120 && p.r > 2 * p.g && p.r > 2 * p.b; }},
        {"green sphere", on({0, 1.1f, -1.1f}),
         [](Pixel p) { return p.g > 100 && 2 * p.g > 3 * p.r && 2 * p.g > 3 * p.b; }},
        {"blue cylinder", on({3.5f, 1.1f, -0.9f}),
         [](Pixel p) { return p.b > 100 && 2 * p.b > 3 * p.r && 5 * p.b > 6 * p.g; }},
        {"sand", on({1, 0, -5}), [](Pixel p) { return p.r > 120 && p.r > p.g && p.g > p.b; }},
        {"sea", on({0, 0.3f, 30}), [](Pixel p) { return p.b > p.r; }},
    };
    (void)w;
}

// Pixels come through a function so that the GL readback and PNG files share the same checks. A
// wrong probe does not stop the loop, so one run reports all that are off.
void ExpectFixture(const std::vector<Probe>& probes, const std::function<Pixel(float, float)>& at,
                   const std::string& picture) {
    for (const Probe& p : probes) {
        Pixel px = at(p.at.x, p.at.y);
        EXPECT_TRUE(p.looksRight(px)) << picture << ": " << p.what << " at (" << p.at.x << ", " << p.at.y
                                      << ") is rgb(" << px.r << ", " << px.g << ", " << px.b << ")";
    }
}

struct Api {
    const char* name;
    bool gles;
};

class FixturePicture : public ::testing::TestWithParam<Api> {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(gl.Open(kWidth, kHeight, GetParam().gles, error)) << error;
        world = std::make_unique<World>();
        world->screen = {kWidth, kHeight};
        // The fixture's smoke is the game's effect.
        world->assets.SetLoader(MakeAssetLoader(LANDFALL_ASSETS_DIR, world->assets));
        // The scene is built by code, so its name must be registered before it can be loaded.
        world->scenes.RegisterCodeScene(kRenderFixtureScene, BuildRenderFixture);
        ASSERT_TRUE(world->scenes.LoadSceneNow(kRenderFixtureScene, error)) << error;
        world->Service<RenderSystem>().SetTarget(gl.target());
    }
    void TearDown() override { QualitySettings::SetQualityLevel(2); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world->Frame(1.0f / 60.0f);
    }

    // Members are destroyed in reverse order of declaration, so this must stay declared before the
    // world.
    render_test::OffscreenGL gl;  // outlives the world, whose renderer frees GL objects
    std::unique_ptr<World> world;
};

TEST_P(FixturePicture, ShowsEveryLandmarkWhereItBelongs) {
    Frames(5);
    gl.Read();
    ExpectFixture(FixtureProbes(*world), [&](float x, float y) { return gl.At(x, y); }, GetParam().name);
    int undrawn = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            Pixel p = gl.At(static_cast<float>(x), static_cast<float>(y));
            // Near magenta, the colour the target holds where nothing was drawn.
            undrawn += p.r > 240 && p.g < 20 && p.b > 240;
        }
    EXPECT_EQ(undrawn, 0) << "the sky covers whatever the scene does not";
    const auto& stats = world->Service<RenderSystem>().stats();
    EXPECT_EQ(stats.cameras, 1);
    // At least 30 instances in fewer than 20 draw calls is possible only if some calls draw
    // several.
    EXPECT_GE(stats.instances, 30);
    EXPECT_LT(stats.drawCalls, 20) << "repeated meshes draw instanced";
    EXPECT_GT(stats.particles, 0);
}

TEST_P(FixturePicture, LowQualityStillShowsTheScene) {
    // Set before the first frame, so no frame is drawn at the higher level.
    QualitySettings::SetQualityLevel(0);
    Frames(3);
    gl.Read();
    ExpectFixture(FixtureProbes(*world), [&](float x, float y) { return gl.At(x, y); }, GetParam().name);
}

TEST_P(FixturePicture, BelowTheWaterTheViewIsTinted) {
    Camera* cam = Camera::main();
    cam->transform().SetPosition({0, -0.5f, 30});  // under the sea's surface at y 0.3
    Frames(2);
    gl.Read();
    // One point near the top, where the sky would be, and one in the middle: the tint must cover
    // both.
    for (Vec2 at : {Vec2(kWidth * 0.5f, kHeight - 3.0f), Vec2(kWidth * 0.5f, kHeight * 0.5f)}) {
        Pixel p = gl.At(at.x, at.y);
        EXPECT_TRUE(p.g > p.r && p.b > p.r && p.r + p.g + p.b < 240)
            << "rgb(" << p.r << ", " << p.g << ", " << p.b << ") at " << at.x << "," << at.y;
    }
}

TEST_P(FixturePicture, AnOverlayDarkensTheEdgesByItsIntensity) {
    auto* overlay = Camera::main()->gameObject().AddComponent<ScreenOverlay>();
    overlay->color = {0, 0, 0, 1};
    // The first picture already has the overlay, at no strength, so the two readings differ by
    // intensity and one frame of time.
    overlay->intensity = 0;
    Frames(1);
    gl.Read();
    Pixel centreBefore = gl.At(kWidth / 2, kHeight / 2);
    overlay->intensity = 2;
    Frames(1);
    gl.Read();
    // Full black is expected in the corner, while the centre may move by no more than 3 per
    // channel.
    Pixel corner = gl.At(1, 1), centre = gl.At(kWidth / 2, kHeight / 2);
    EXPECT_LT(corner.r + corner.g + corner.b, 10);
    EXPECT_NEAR(centre.r, centreBefore.r, 3);
    EXPECT_NEAR(centre.g, centreBefore.g, 3);
}

TEST_P(FixturePicture, AScreenshotIsThePictureWithTheGui) {
    // The process id keeps test processes running at the same time from sharing a file.
    auto path = std::filesystem::temp_directory_path() / ("render_shot_" + std::to_string(::getpid()) + ".png");
    // Asked for before the frame that it captures; the file is read only after that frame has run.
    world->Service<RenderSystem>().CaptureScreenshot(path.string());
    Frames(1);
    gl.Read();
    render_test::PngImage png = render_test::ReadPng(path.string());
    // Removed before the assertions, since a failed one leaves the test at once.
    std::filesystem::remove(path);
    ASSERT_EQ(png.width, kWidth);
    ASSERT_EQ(png.height, kHeight);
    for (auto [x, y] : {std::pair{10, 10}, {160, 90}, {300, 170}}) {
        Pixel a = gl.At(static_cast<float>(x), static_cast<float>(y));
        Pixel b = png.At(static_cast<float>(x), static_cast<float>(y));
        // Exact equality holds because PNG is lossless and both sides come from the same frame.
        EXPECT_EQ(a.r, b.r) << x << "," << y;
        EXPECT_EQ(a.g, b.g) << x << "," << y;
        EXPECT_EQ(a.b, b.b) << x << "," << y;
    }
}

// Each picture test runs once per API. The suffix is chosen from the flag because test names may
// not hold the spaces and dots of the Api names.
INSTANTIATE_TEST_SUITE_P(Apis, FixturePicture,
                         ::testing::Values(Api{"GL 3.3 core", false}, Api{"GLES 3.0", true}),
                         [](const auto& api) { return api.param.gles ? "GLES" : "Desktop"; });

// No context is opened here, so frames must run without drawing anything.
TEST(RenderWithoutGL, DrawsNothingAndKeepsTheWorldRunning) {
    World w;
    w.assets.SetLoader(MakeAssetLoader(LANDFALL_ASSETS_DIR, w.assets));
    w.screen = {kWidth, kHeight};
    BuildRenderFixture(w);
    for (int i = 0; i < 3; ++i) w.Frame(1.0f / 60.0f);
    const auto& rs = w.Service<RenderSystem>();
    EXPECT_EQ(rs.stats().drawCalls, 0);
    std::string error;
    // The folder does not exist either, yet the error must be about the context, so that check has
    // to come before the file is opened.
    EXPECT_FALSE(rs.WriteScreenshot("/nonexistent/shot.png", error));
    EXPECT_NE(error.find("no GL context"), std::string::npos) << error;
}

#ifdef LANDFALL_EXE
// The program's own pictures: headless on the offscreen driver, and in a window under Xvfb.
TEST(LandfallPicture, FixtureLooksTheSameHeadlessAndUnderXvfb) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
    auto dir = std::filesystem::temp_directory_path() / ("render_pictures_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // The same size as the probes assume, and a fixed time step, so both runs show the same
    // moment: five frames of a sixtieth of a second.
    std::string args = std::string(" --scene \"") + kRenderFixtureScene + "\" --frames 5 --dt 0.0166667 --size " +
                       std::to_string(kWidth) + "x" + std::to_string(kHeight) + " --data-dir " + dir.string();
    std::string headless = (dir / "headless.png").string(), xvfb = (dir / "xvfb.png").string();
    // A run that hangs is ended after 120 s with a non-zero status, which fails the assertion
    // below.
    std::string run1 = "SDL_VIDEODRIVER=offscreen timeout 120 " LANDFALL_EXE " --headless" + args +
                       " --screenshot " + headless;
    // The driver variable is unset so that an inherited value cannot send this run offscreen too;
    // -a lets xvfb-run pick a free display number.
    std::string run2 = "env -u SDL_VIDEODRIVER timeout 120 xvfb-run -a -s '-screen 0 640x480x24' " LANDFALL_EXE +
                       args + " --screenshot " + xvfb;
    ASSERT_EQ(std::system(run1.c_str()), 0) << run1;
    ASSERT_EQ(std::system(run2.c_str()), 0) << run2;
    render_test::PngImage a = render_test::ReadPng(headless), b = render_test::ReadPng(xvfb);
    // Both pictures are in memory by now, so the folder can go before any assertion ends the test.
    std::filesystem::remove_all(dir);
    ASSERT_EQ(a.width, kWidth);
    ASSERT_EQ(b.width, kWidth);
    ASSERT_EQ(b.height, kHeight);

    std::vector<Probe> probes;
    {
        // Built only for its camera and needs no GL. The probes hold plain points and function
        // pointers, so they stay valid after this world is gone.
        World probeWorld;
        probeWorld.assets.SetLoader(MakeAssetLoader(LANDFALL_ASSETS_DIR, probeWorld.assets));
        probeWorld.screen = {kWidth, kHeight};
        BuildRenderFixture(probeWorld);
        probes = FixtureProbes(probeWorld);
    }
    ExpectFixture(probes, [&](float x, float y) { return a.At(x, y); }, "headless");
    ExpectFixture(probes, [&](float x, float y) { return b.At(x, y); }, "Xvfb");
    double diff = 0;
    // Summed over every byte, alpha included: 320 x 180 x 4 is 230400 values, so a mean below 2
    // allows a total difference under 460800. A few edge pixels may differ a lot, but a shift over
    // the whole picture fails.
    for (size_t i = 0; i < a.rgba.size(); ++i) diff += std::abs(int(a.rgba[i]) - int(b.rgba[i]));
    EXPECT_LT(diff / static_cast<double>(a.rgba.size()), 2.0) << "mean difference per channel";
}
#endif

}  // namespace
