// The GUI drawn by GL in a headless run with an offscreen context, checked on known pixels.
// LANDFALL_GUI_SCREENSHOT=docs/screens/gui.png keeps the picture.

#include "engine/core/time.h"
#include "engine/gui/internal/gui_system.h"
#include "engine/platform/internal/app.h"
#include "tests/engine/gui/gui_fixture.h"
#include "tests/support/run_game.h"

#include <stb/stb_image.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using engine::Color;
using engine::GUI;
using engine::GUIIcon;
using engine::GUIStyle;
using engine::Rect;

// Renders GUI panels through a headless App that saves a screenshot, then reads the picture back
// with stb_image and checks its pixels. The first test draws DrawFixture and a panel overlapping
// it, and probes fixed points against expected colours. The second draws the same final text in
// two runs, with part of it starting on a later frame in one of them, and asks for identical
// pictures. Rectangles and probes both count pixels from the top left of a 1280 by 720 picture, so
// their numbers can be compared directly; moving a shape means moving its probe.
GUIStyle Solid(Color c) {
    GUIStyle s;
    s.normal.background.color = c;
    return s;
}

// The accent defaults to alpha 0, for icons that need just one colour.
GUIStyle IconStyle(GUIIcon icon, Color c, Color accent = {0, 0, 0, 0}) {
    GUIStyle s;
    s.normal.background.color = {0.15f, 0.16f, 0.14f, 1};
    s.normal.background.cornerRadius = 10;
    s.normal.background.icon = icon;
    s.normal.background.iconColor = c;
    s.normal.background.iconAccent = accent;
    return s;
}

// What the picture holds, and where the test looks.
void DrawFixture() {
    const float W = 1280, H = 720;
    GUI::depth = 5;
    GUI::Box({0, 0, W, 60}, "", Solid({0.05f, 0.05f, 0.05f, 1}));

    // Two passes are separate components; inside one pass, depth is per pass, so the overlap
    // check uses the "Overlay" panel (depth 0) over this one (depth 5).
    GUI::Box({100, 100, 200, 100}, "", Solid({0, 0, 1, 1}));

    // White at the top fades to black at the bottom, over y 100 to 300. The probes sit two pixels
    // inside each end.
    GUIStyle gradient;
    gradient.normal.background.color = {1, 1, 1, 1};
    gradient.normal.background.gradient = engine::GradientKind::Vertical;
    gradient.normal.background.gradientColor = {0, 0, 0, 1};
    GUI::Box({500, 100, 100, 200}, "", gradient);

    // The tint multiplies the style's colours, so a white box comes out pure red. It is put back
    // to white afterwards because it would colour everything called later in this pass.
    GUI::color = {1, 0, 0, 1};
    GUI::Box({700, 100, 100, 100}, "", Solid({1, 1, 1, 1}));
    GUI::color = {1, 1, 1, 1};

    GUIStyle label;
    label.fontSize = 48;
    label.fontStyle = engine::FontStyle::Bold;
    label.normal.textColor = {1, 1, 1, 1};
    label.alignment = engine::TextAnchor::MiddleCenter;
    // The escapes are the UTF-8 bytes of a single character outside ASCII, so the label also
    // exercises decoding of more than one byte.
    GUI::Label({850, 100, 300, 100}, "7 / \xE2\x88\x9E", label);
    GUI::Button({850, 220, 300, 80}, "Play");

    const GUIIcon icons[] = {GUIIcon::Heart, GUIIcon::Brain, GUIIcon::Gear, GUIIcon::Crosshair, GUIIcon::ArrowDown,
                             GUIIcon::Pause, GUIIcon::Cartridge, GUIIcon::RingCross, GUIIcon::ChevronDownBar, GUIIcon::ChevronUpBar,
                             GUIIcon::SpeechBubble, GUIIcon::Trolley, GUIIcon::Star, GUIIcon::RibbonStar, GUIIcon::RibbonCross,
                             GUIIcon::RibbonDisc, GUIIcon::RibbonShield, GUIIcon::RibbonHeart, GUIIcon::RibbonWreath};
    float x = 20;
    // Nineteen icons, 65 apart from x = 20, put the last at 1190 with its right edge at 1248. One
    // more would start at 1255 and run past the 1280 width.
    for (GUIIcon icon : icons) {
        GUI::Box({x, 560, 58, 58}, "", IconStyle(icon, {0.85f, 0.75f, 0.3f, 1}, {0.6f, 0.1f, 0.1f, 1}));
        x += 65;
    }
    GUI::Box({20, 400, 120, 120}, "", IconStyle(GUIIcon::Heart, {0.9f, 0.1f, 0.1f, 1}));
    float value = 300;
    // The returned value is dropped: the slider is here to be drawn at a fixed 300, not to be
    // moved.
    GUI::HorizontalSlider({200, 450, 400, 20}, value, 40, 480);
    (void)H;
}

TEST(GuiScreenshot, TheGuiIsDrawnWhereItWasPlaced) {
    // The final 0 keeps a driver already set in the environment. SDL reads the variable when it
    // starts video, so this has to come before the App is created.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    const char* keep = std::getenv("LANDFALL_GUI_SCREENSHOT");
    // A variable that is unset or empty sends the picture to a temporary folder.
    std::string path = keep && *keep ? keep : testing_support::MakeTempDir("landfall-gui") + "/gui_screenshot.png";

    engine::platform::Options o;
    o.headless = true;
    o.frames = 3;
    // Must equal the name registered with RegisterCodeScene below, or the run would not find the
    // fixture.
    o.scene = "GuiScreenshot";
    o.dataDir = testing_support::MakeTempDir("landfall-gui-data");  // out of the home folder
    o.screenshot = path;
    {
        // The enclosing block destroys the App before the picture is opened.
        engine::platform::App app(o);
        app.world().scenes.RegisterCodeScene("GuiScreenshot", [](engine::World& w) {
            w.CreateObject("Fixture")->AddComponent<GuiTestPanel>()->body = DrawFixture;
            w.CreateObject("Overlay")->AddComponent<GuiTestPanel>()->body = [] {
                GUI::depth = 0;
                // Covers x 200 to 400 and y 150 to 250, and the blue box x 100 to 300 and y 100 to
                // 200. The probe at (250, 175) is in both, (150, 125) only in blue and (350, 225)
                // only in green.
                GUI::Box({200, 150, 200, 100}, "", Solid({0, 1, 0, 1}));
            };
        });
        ASSERT_EQ(app.Run(), 0);
    }

    int w = 0, h = 0, n = 0;
    // The last argument asks for four channels whatever the file holds, which is why at() steps 4
    // bytes a pixel; n receives the file's own count.
    unsigned char* px = stbi_load(path.c_str(), &w, &h, &n, 4);
    ASSERT_NE(px, nullptr);
    ASSERT_EQ(w, 1280);
    ASSERT_EQ(h, 720);
    // Rows are stored one after another from the top: pixel (1, 1) starts at byte (1280 + 1) * 4 =
    // 5124. Alpha is left out. The caller must stay inside the picture, as nothing is checked
    // here.
    auto at = [&](int x, int y) {
        unsigned char* p = px + (static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4;
        return std::array<int, 3>{p[0], p[1], p[2]};
    };
    struct Probe {
        const char* what;
        int x, y;
        std::array<int, 3> rgb;
        int tolerance;
    };
    // Expected values are the style's colours times 255: the bar's 0.05 gives 12.75, so 13, and
    // the heart's 0.9 and 0.1 give 230 and 26. The gradient has a wider tolerance because its
    // colour changes from row to row.
    const Probe probes[] = {
        {"the top bar", 640, 30, {13, 13, 13}, 3},
        {"blue box", 150, 125, {0, 0, 255}, 2},
        {"green overlay on top of the blue box", 250, 175, {0, 255, 0}, 2},
        {"green overlay alone", 350, 225, {0, 255, 0}, 2},
        {"the top of the gradient", 550, 102, {252, 252, 252}, 6},
        {"the bottom of the gradient", 550, 298, {3, 3, 3}, 6},
        {"a white box tinted red", 750, 150, {255, 0, 0}, 2},
        {"the heart icon", 80, 465, {230, 26, 26}, 3},
        {"the cleared background", 640, 380, {140, 153, 166}, 3},
    };
    for (auto& p : probes) {
        auto got = at(p.x, p.y);
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(got[static_cast<size_t>(c)], p.rgb[static_cast<size_t>(c)], p.tolerance)
                << p.what << " at " << p.x << "," << p.y;
    }
    // The label's text: some bright pixels on the dark strip behind it... it has no
    // background, so look for white against the cleared colour.
    int bright = 0;
    // The area lies inside the label's rectangle. Red and blue must both pass 240, which the
    // cleared colour (140, 153, 166) fails, so only near-white text is counted.
    for (int y = 110; y < 190; ++y)
        for (int x = 860; x < 1140; ++x) bright += at(x, y)[0] > 240 && at(x, y)[2] > 240;
    EXPECT_GT(bright, 300);
    stbi_image_free(px);
}

// Glyphs first drawn on a later frame go up into the atlas by their rows only: the picture must
// be the one drawn when every glyph was there from the first frame, the old text and the new.
TEST(GuiScreenshot, GlyphsAddedOnALaterFrameDrawLikeThoseThereFromTheStart) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    // Makes one run of four frames with its own App and folders, and returns the path of its
    // picture. newTextFrom is the frame number from which the extra lines are drawn.
    auto shoot = [](int newTextFrom) {
        std::string path = testing_support::MakeTempDir("landfall-gui") + "/glyphs.png";
        engine::platform::Options o;
        o.headless = true;
        o.frames = 4;
        o.scene = "GuiGlyphs";
        o.dataDir = testing_support::MakeTempDir("landfall-gui-data");
        o.screenshot = path;
        engine::platform::App app(o);
        app.world().scenes.RegisterCodeScene("GuiGlyphs", [newTextFrom](engine::World& w) {
            w.CreateObject("Text")->AddComponent<GuiTestPanel>()->body = [newTextFrom] {
                GUIStyle s;
                s.fontSize = 40;
                s.normal.textColor = {1, 1, 1, 1};
                GUI::Label({40, 40, 1200, 60}, "Old text: abc", s);
                // With 0 the extra lines are there on every frame; with 2 the first frames draw
                // only the old text. Both runs end with the same lines on screen.
                if (engine::Time::frameCount() >= newTextFrom) {
                    GUI::Label({40, 200, 1200, 60}, "Quixotic zebras jump 0123456789", s);
                    s.fontSize = 23;
                    GUI::Label({40, 400, 1200, 60}, "WAVY FJORDS \xE2\x88\x9E vex", s);
                }
            };
        });
        // EXPECT and not ASSERT, because ASSERT returns without a value and this lambda returns a
        // string.
        EXPECT_EQ(app.Run(), 0);
        return path;
    };
    // Returns the pixels as three bytes each, or an empty vector when the picture can't be read,
    // which the size check below then reports.
    auto load = [](const std::string& path) {
        int w = 0, h = 0, n = 0;
        unsigned char* px = stbi_load(path.c_str(), &w, &h, &n, 3);
        std::vector<unsigned char> out;
        if (px) out.assign(px, px + static_cast<size_t>(w) * static_cast<size_t>(h) * 3);
        stbi_image_free(px);
        return out;
    };
    const std::vector<unsigned char> atOnce = load(shoot(0)), later = load(shoot(2));
    ASSERT_EQ(atOnce.size(), size_t{1280 * 720 * 3});
    ASSERT_EQ(later.size(), atOnce.size());
    // Both count bytes, not pixels, so a white pixel adds three to lit. Without lit, two pictures
    // that both lack the text would pass as equal.
    size_t differ = 0, lit = 0;
    for (size_t i = 0; i < atOnce.size(); ++i) {
        differ += atOnce[i] != later[i];
        lit += atOnce[i] > 200;
    }
    EXPECT_GT(lit, 3000u) << "the text was not drawn";
    EXPECT_EQ(differ, 0u);
}

}  // namespace
