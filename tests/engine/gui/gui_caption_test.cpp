// Captions: text that belongs to a picture, sized by its rectangle and placed by its offset.

#include "engine/gui/gui.h"
#include "tests/engine/gui/gui_fixture.h"

#include <algorithm>

namespace {

using engine::GUI;

class GuiCaptionTest : public gui_testing::GuiTest {
protected:
    // The box round the glyphs a pass drew.
    engine::Rect GlyphBounds() {
        const engine::DrawList& g = gui.passes().at(0).geometry;
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        for (const engine::GuiDrawCommand& c : g.commands) {
            if (c.source != engine::GuiDrawCommand::Source::Glyphs) continue;
            for (uint32_t i = c.firstIndex; i < c.firstIndex + c.indexCount; ++i) {
                const engine::GuiVertex& v = g.vertices[g.indices[i]];
                x0 = std::min(x0, v.x), y0 = std::min(y0, v.y), x1 = std::max(x1, v.x), y1 = std::max(y1, v.y);
            }
        }
        return x1 < x0 ? engine::Rect{} : engine::Rect{x0, y0, x1 - x0, y1 - y0};
    }
};

TEST_F(GuiCaptionTest, ACaptionGrowsWithItsRectangleAndMovesByShares) {
    struct Case {
        const char* what;
        float height;   // of the rectangle, 400 wide at (100, 100)
        float offsetY;  // share of the height
        float centreY;  // where the glyphs are centred, within 3 pixels
        float glyphsHigh;
    };
    const Case cases[] = {
        {"centred", 100, 0, 150, 36},
        {"twice the rectangle, twice the text", 200, 0, 200, 72},
        {"moved down by a quarter", 100, 0.25f, 175, 36},
    };
    gui.SetBuildGeometry(true);
    for (const Case& c : cases) {
        engine::GUIStyle style;
        style.name = "Title";
        style.normal.background.captions = {{"HH", {1, 1, 1, 1}, 0.5f, engine::FontStyle::Bold,
                                             engine::TextAnchor::MiddleCenter, {0, c.offsetY}}};
        auto* panel = Panel([&] { GUI::Box({100, 100, 400, c.height}, "", style); });
        Step();
        engine::Rect glyphs = GlyphBounds();
        EXPECT_NEAR(glyphs.y + glyphs.height * 0.5f, c.centreY, 3) << c.what;
        EXPECT_NEAR(glyphs.x + glyphs.width * 0.5f, 300, 3) << c.what;
        // Capital letters stand about 0.73 of the em square high.
        EXPECT_NEAR(glyphs.height, c.glyphsHigh, c.glyphsHigh * 0.12f) << c.what;
        world.Destroy(&panel->gameObject());
    }
}

TEST_F(GuiCaptionTest, CaptionsDrawWithoutTheCallsTextAndOnlyCountAsALookWhenTheyShow) {
    engine::GUIBackground b;
    EXPECT_TRUE(b.empty());
    b.captions = {{"", {1, 1, 1, 1}}};
    EXPECT_TRUE(b.empty());  // no text
    b.captions = {{"Go", {1, 1, 1, 0}}};
    EXPECT_TRUE(b.empty());  // invisible
    b.captions = {{"Go", {1, 1, 1, 1}}};
    EXPECT_FALSE(b.empty());
}

}  // namespace
