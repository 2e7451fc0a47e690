// Text the GUI keeps laid out from frame to frame: when the text, its size, face, wrapping or
// rectangle changes, or the glyph atlas starts afresh, the next frame draws and measures what
// laying it out anew gives.

#include "engine/gui/internal/text_runs.h"
#include "tests/engine/gui/gui_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

namespace {

using namespace engine;

// Compares text the GUI keeps between frames with the same text laid out from nothing. Panels draw
// labels, a test changes them between frames, and Fresh builds the expected triangles with a new
// TextRuns over the GUI's own atlas. One test makes the atlas start again while a label stays on
// screen; the last uses TextRuns alone, to check its measurements and that it drops unused
// entries. Each test first asserts that a font face is available.
bool SameGeometry(const DrawList& a, const DrawList& b) {
    if (a.vertices.size() != b.vertices.size() || a.indices != b.indices || a.commands.size() != b.commands.size())
        return false;
    // Vertices are compared by their bytes, so even the smallest difference in a float counts.
    // Empty lists are skipped because data() may then be null.
    if (!a.vertices.empty() && std::memcmp(a.vertices.data(), b.vertices.data(), a.vertices.size() * sizeof(GuiVertex)) != 0)
        return false;
    for (size_t i = 0; i < a.commands.size(); ++i)
        if (a.commands[i].source != b.commands[i].source || a.commands[i].firstIndex != b.commands[i].firstIndex ||
            a.commands[i].indexCount != b.commands[i].indexCount)
            return false;
    return true;
}

// The panels read this by reference, so changing a field between frames changes what the next
// frame draws.
struct Label {
    std::string text = "Ammo 30 / 90";
    GUIStyle style;
    Rect rect{40, 60, 300, 80};
};

class GuiTextRunsTest : public gui_testing::GuiTest {
protected:
    // Without GL no triangles are built unless asked for, and these tests compare triangles.
    GuiTextRunsTest() { gui.SetBuildGeometry(true); }
    // The label's triangles laid out afresh, with the glyphs where the atlas has them now.
    DrawList Fresh(const Label& l) {
        // A new TextRuns holds nothing from earlier frames, so the text has to be laid out again.
        // Sharing the GUI's atlas keeps the glyphs' places the same, which an exact comparison
        // needs.
        TextRuns fresh(gui.atlas());
        DrawList d;
        d.Text(l.rect, l.text, l.style, l.style.normal.textColor * Color{1, 1, 1, 1}, fresh);
        return d;
    }
};

TEST_F(GuiTextRunsTest, TheNextFrameDrawsAndMeasuresTheChangedTextAfresh) {
    ASSERT_NE(FontFace::Get(FontStyle::Normal), nullptr) << "fonts-dejavu-core is not installed";
    Label label;
    label.style.normal.textColor = {1, 1, 1, 1};
    label.style.fontSize = 24;
    // The layout then gives the label the width of its text, so the item's rectangle shows what
    // was measured.
    label.style.stretchWidth = false;  // laid out at the text's own width
    Panel([&] {
        GUI::Label(label.rect, label.text, label.style);
        GUILayout::BeginArea({0, 400, 1280, 300});
        GUILayout::Label(label.text, label.style);
        GUILayout::EndArea();
    });
    struct Case {
        const char* what;
        std::function<void(Label&)> change;
    };
    // The first two cases change nothing visible: the second holds equal text in a new string. The
    // others alter one aspect each, apart from the wrapping ones, which also narrow the rectangle.
    const Case cases[] = {
        {"nothing", [](Label&) {}},
        {"the same text in another string", [](Label& l) { l.text = std::string("Ammo 30") + " / 90"; }},
        {"one character", [](Label& l) { l.text = "Ammo 29 / 90"; }},
        {"a shorter text", [](Label& l) { l.text = "Ammo 3"; }},
        {"a second line", [](Label& l) { l.text = "Ammo 30\n/ 90"; }},
        {"the size", [](Label& l) { l.style.fontSize = 25; }},
        {"the face", [](Label& l) { l.style.fontStyle = FontStyle::Bold; }},
        {"wrapping", [](Label& l) {
             l.style.wordWrap = true;
             l.rect.width = 90;
         }},
        {"the wrapped width", [](Label& l) {
             l.style.wordWrap = true;
             l.rect.width = 60;
         }},
        {"the alignment", [](Label& l) { l.style.alignment = TextAnchor::MiddleRight; }},
        {"the rectangle", [](Label& l) { l.rect.x = 41.5f; }},
    };
    const Label start = label;
    for (const Case& c : cases) {
        // Each case starts from the same label, so changes don't add up.
        label = start;
        // This frame lays out the starting text, so that there is something kept that could be
        // wrongly reused after the change.
        world.Frame(1.0f / 60);
        c.change(label);
        world.Frame(1.0f / 60);
        ASSERT_EQ(gui.passes().size(), 1u);
        const GuiPass& pass = gui.passes()[0];
        // The pass's first label comes first; the laid-out copy follows it.
        DrawList fresh = Fresh(label);
        // The pass holds both labels, so it may have more vertices than fresh; only the leading
        // ones are compared.
        ASSERT_GE(pass.geometry.vertices.size(), fresh.vertices.size()) << c.what;
        EXPECT_EQ(std::memcmp(pass.geometry.vertices.data(), fresh.vertices.data(), fresh.vertices.size() * sizeof(GuiVertex)), 0)
            << c.what;
        ASSERT_EQ(pass.items.size(), 2u);
        Vec2 size = label.style.CalcSize(label.text);
        EXPECT_EQ(pass.items[1].rect.width, size.x) << c.what;
        // A wrapping label's height depends on the width it was given, so it is worked out again
        // at that width.
        float height = label.style.wordWrap ? label.style.CalcHeight(label.text, size.x) : size.y;
        EXPECT_EQ(pass.items[1].rect.height, height) << c.what;
    }
}

TEST_F(GuiTextRunsTest, GlyphsAreLookedUpAgainWhenTheAtlasStartsAfresh) {
    ASSERT_NE(FontFace::Get(FontStyle::Normal), nullptr) << "fonts-dejavu-core is not installed";
    Label small;
    small.style.normal.textColor = {1, 1, 1, 1};
    small.text = "Hello";
    Label huge = small;
    huge.style.fontSize = 1000;  // two of these glyphs fill the atlas
    // Starts empty, so the generation can be noted while only "Hello" is drawn. The large glyphs
    // come afterwards.
    huge.text = "";
    huge.rect = {0, 0, 1280, 720};
    // Small is created before Huge, so the restart that Huge causes can come after Small's text
    // was handled in the same frame.
    Panel([&] { GUI::Label(small.rect, small.text, small.style); }, "Small");
    Panel([&] { GUI::Label(huge.rect, huge.text, huge.style); }, "Huge");
    world.Frame(1.0f / 60);
    const uint64_t generation = gui.atlas().generation();
    huge.text = "WM";
    bool restarted = false;
    // The restart may fall on any of these frames, so Small is compared on each. Fresh uses the
    // glyph places of that moment, and triangles still pointing at old places would differ.
    for (int frame = 0; frame < 4; ++frame) {
        world.Frame(1.0f / 60);
        restarted = restarted || gui.atlas().generation() != generation;
        const GuiPass* pass = PassNamed("Small");
        ASSERT_NE(pass, nullptr);
        EXPECT_TRUE(SameGeometry(pass->geometry, Fresh(small))) << "frame " << frame;
    }
    EXPECT_TRUE(restarted) << "the atlas never filled: the case shows nothing";
}

TEST(GuiTextRuns, MeasureAsLayingOutDoesAndForgetWhatIsNoLongerUsed) {
    ASSERT_NE(FontFace::Get(FontStyle::Normal), nullptr) << "fonts-dejavu-core is not installed";
    GlyphAtlas atlas;
    TextRuns runs(atlas);
    for (int frame = 0; frame < 30; ++frame) {
        // Gives "0:10" to "0:39", a new text each frame, while "Objective" stays the same. That
        // makes 30 clock texts and one more, the 31 expected below.
        const std::string clock = "0:" + std::to_string(10 + frame);
        for (const std::string& text : {std::string("Objective"), clock}) {
            const TextLayout& kept = runs.Layout(text, 22, FontStyle::Normal, 0);
            TextLayout fresh = LayoutText(text, 22, FontStyle::Normal, 0);
            ASSERT_EQ(kept.width, fresh.width) << text;
            ASSERT_EQ(kept.height, fresh.height) << text;
            ASSERT_EQ(kept.lines.size(), fresh.lines.size()) << text;
        }
        runs.EndFrame();
    }
    EXPECT_EQ(runs.size(), 31u);
    // The clock texts are no longer asked for, and after 120 frames all of them must be gone.
    // "Objective" stays because it is laid out before each EndFrame.
    for (int frame = 0; frame < 120; ++frame) {
        runs.Layout("Objective", 22, FontStyle::Normal, 0);
        runs.EndFrame();
    }
    EXPECT_EQ(runs.size(), 1u) << "only the text still drawn is kept";
}

}  // namespace
