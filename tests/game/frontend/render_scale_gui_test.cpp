// The program at half render scale: the world under the settings page is drawn at half size
// and scaled up (its edges change), while the page, drawn after at the window's size, is the
// same picture as at full scale, but for the render scale's own value.

#include "game/frontend/settings_page.h"

#include "engine/prefs/prefs.h"
#include "tests/engine/render/offscreen_gl.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#ifdef LANDFALL_EXE
namespace {

namespace fs = std::filesystem;
constexpr int kW = 640, kH = 360;

render_test::PngImage Picture(const fs::path& dir, int percent) {
    const fs::path data = dir / std::to_string(percent);
    fs::create_directories(data);
    {
        std::string error;
        auto store = engine::PrefsStore::Open((data / "settings.db").string(), error);
        EXPECT_TRUE(store) << error;
        if (store) store->SetInt("RenderScale", percent);
    }
    const fs::path shot = dir / (std::to_string(percent) + ".png");
    const std::string run = "SDL_VIDEODRIVER=offscreen timeout 120 " LANDFALL_EXE " --headless --frames 3 --size " +
                            std::to_string(kW) + "x" + std::to_string(kH) + " --scene " LANDFALL_SOURCE_DIR
                            "/tests/game/frontend/render_scale_gui.yaml --data-dir " +
                            data.string() + " --screenshot " + shot.string() + " >/dev/null 2>&1";
    EXPECT_EQ(std::system(run.c_str()), 0) << run;
    return render_test::ReadPng(shot.string());
}

int Difference(render_test::Pixel a, render_test::Pixel b) {
    return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

TEST(RenderScaleGuiPicture, TheSettingsPageStaysSharpOverAHalfScaleWorld) {
    const fs::path dir = fs::temp_directory_path() / ("render_scale_gui_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const render_test::PngImage full = Picture(dir, 100), half = Picture(dir, 50);
    fs::remove_all(dir);
    ASSERT_EQ(full.width, kW);
    ASSERT_EQ(half.width, kW);
    ASSERT_EQ(half.height, kH);

    SettingsPage page;  // only its geometry
    page.section = SettingsPage::kDisplay;
    // The panel (GUI rectangles, from the top) less the render scale's value, which differs.
    const engine::Rect panel{280.0f * kW / 1920, 60.0f * kH / 1080, 1360.0f * kW / 1920, 950.0f * kH / 1080};
    const engine::Rect value = page.ControlRect(4, kW, kH);
    int onPanel = 0, panelChanged = 0, worldChanged = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const float gx = static_cast<float>(x) + 0.5f, gy = static_cast<float>(y) + 0.5f;
            // PNG rows are read from the bottom, like GL.
            const int d = Difference(full.At(gx, static_cast<float>(kH) - gy), half.At(gx, static_cast<float>(kH) - gy));
            const bool inPanel = panel.Contains({gx, gy});
            if (inPanel && !value.Contains({gx, gy})) {
                ++onPanel;
                // The panel lets a fiftieth of the world through.
                panelChanged += d > 6;
            } else if (!inPanel) {
                worldChanged += d > 6;
            }
        }
    EXPECT_GT(onPanel, kW * kH / 3);
    EXPECT_EQ(panelChanged, 0) << "the GUI is drawn at the window's size whatever the render scale";
    EXPECT_GT(worldChanged, 20) << "the world's edges show the half-size drawing";
}

}  // namespace
#endif
