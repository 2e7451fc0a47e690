// Text measurement and UTF-8.

#include "engine/gui/internal/font.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using engine::FontStyle;
using engine::MeasureText;

TEST(GuiText, DecodesUtf8AndReplacesBadBytes) {
    struct Case {
        std::string text;
        std::vector<uint32_t> codepoints;
    };
    const Case cases[] = {
        {"Ab", {'A', 'b'}},
        {"\xC3\xA9", {0xE9}},                 // é
        {"7 / \xE2\x88\x9E", {'7', ' ', '/', ' ', 0x221E}},  // ∞
        {"\xF0\x9F\x8E\x96", {0x1F396}},      // four bytes
        {"\xFF" "a", {0xFFFD, 'a'}},          // not a lead byte
        {"\xE2\x88", {0xFFFD}},               // cut short
    };
    for (auto& c : cases) {
        std::vector<uint32_t> got;
        size_t i = 0;
        while (i < c.text.size()) got.push_back(engine::NextCodepoint(c.text, i));
        EXPECT_EQ(got, c.codepoints) << c.text;
    }
}

TEST(GuiText, WidthGrowsWithTextAndSize) {
    ASSERT_NE(engine::FontFace::Get(FontStyle::Normal), nullptr) << "fonts-dejavu-core is not installed";
    float a = MeasureText("A", 20).x, ab = MeasureText("AB", 20).x;
    EXPECT_GT(a, 5);
    EXPECT_GT(ab, a);
    // Metrics scale linearly with the size (kerning and all).
    EXPECT_NEAR(MeasureText("Progress saved", 40).x, 2 * MeasureText("Progress saved", 20).x, 0.01);
    EXPECT_GT(MeasureText("Progress saved", 20, FontStyle::Bold).x, MeasureText("Progress saved", 20).x);
    EXPECT_EQ(MeasureText("", 20).x, 0);
}

TEST(GuiText, TheInfinitySignHasAGlyph) {
    auto* face = engine::FontFace::Get(FontStyle::Normal);
    ASSERT_NE(face, nullptr);
    int w = 0, h = 0, xo = 0, yo = 0;
    auto bitmap = face->Rasterise(0x221E, 32, w, h, xo, yo);
    EXPECT_GT(w, 10);
    EXPECT_GT(h, 5);
    int inked = 0;
    for (auto v : bitmap) inked += v > 128;
    EXPECT_GT(inked, 20);
    EXPECT_GT(MeasureText("7 / \xE2\x88\x9E", 26).x, MeasureText("7 / ", 26).x);
}

TEST(GuiText, LinesSplitAtBreaksAndWrapBetweenWords) {
    auto one = engine::LayoutText("Medal", 24, FontStyle::Normal);
    auto two = engine::LayoutText("First line\nsecond\n", 24, FontStyle::Normal);
    ASSERT_EQ(one.lines.size(), 1u);
    EXPECT_EQ(two.lines.size(), 3u);  // a trailing break starts an empty line
    EXPECT_FLOAT_EQ(two.height, 3 * one.lineHeight);

    std::string text = "earned for surviving the landing";
    float full = MeasureText(text, 24).x;
    auto wrapped = engine::LayoutText(text, 24, FontStyle::Normal, full * 0.6f);
    ASSERT_GE(wrapped.lines.size(), 2u);
    for (auto& l : wrapped.lines) EXPECT_LE(l.width, full * 0.6f);
    EXPECT_EQ(text.substr(wrapped.lines[0].begin, wrapped.lines[0].end - wrapped.lines[0].begin).back(), 'r');
}

TEST(GuiText, StyleSizesAddPadding) {
    engine::GUIStyle s;
    s.fontSize = 30;
    s.padding = {4, 6, 2, 3};
    auto text = MeasureText("Quit", 30);
    EXPECT_EQ(s.CalcSize("Quit"), engine::Vec2(text.x + 10, text.y + 5));
    EXPECT_EQ(s.CalcSize(""), engine::Vec2(10, 5));
}

// A glyph that finds no room in the atlas is not drawn that frame; the atlas then starts afresh
// twice as large, up to its largest size, where it keeps starting afresh at that size.
TEST(GuiText, AFullGlyphAtlasGrowsToItsLargestSize) {
    auto* face = engine::FontFace::Get(FontStyle::Normal);
    ASSERT_NE(face, nullptr) << "fonts-dejavu-core is not installed";
    engine::GlyphAtlas atlas(64, 128);
    // The first code point that found no room; 0 when all fit.
    auto fill = [&]() -> uint32_t {
        for (uint32_t cp = 'A'; cp < 0x2000; ++cp)
            if (!atlas.Get(*face, cp, 24)) return cp;
        return 0;
    };
    const int sizes[] = {64, 128, 128};
    for (int size : sizes) {
        ASSERT_EQ(atlas.size(), size);
        ASSERT_EQ(atlas.pixels().size(), static_cast<size_t>(size * size));
        const uint32_t refused = fill();
        ASSERT_NE(refused, 0u) << "the glyphs do not fit in " << size;
        EXPECT_NE(atlas.Get(*face, 'A', 24), nullptr) << "the glyphs already there are still drawn";
        atlas.BeginFrame();
        EXPECT_TRUE(atlas.dirty);
        const engine::GlyphAtlas::Glyph* a = atlas.Get(*face, 'A', 24);
        ASSERT_NE(a, nullptr);
        EXPECT_TRUE(a->visible);
        EXPECT_LE(a->u1, 1.0f);
    }
}

// The renderer uploads only the rows marked since the last upload: every glyph added since
// then lies inside them, across a row break too, and a fresh atlas marks all of its rows.
TEST(GuiText, TheAtlasMarksTheRowsOfNewGlyphs) {
    auto* face = engine::FontFace::Get(FontStyle::Normal);
    ASSERT_NE(face, nullptr) << "fonts-dejavu-core is not installed";
    engine::GlyphAtlas atlas(128, 256);
    ASSERT_NE(atlas.Get(*face, 'A', 24), nullptr);
    atlas.ClearDirty();
    EXPECT_FALSE(atlas.dirty);
    EXPECT_NE(atlas.Get(*face, 'A', 24), nullptr);
    EXPECT_FALSE(atlas.dirty) << "a glyph already there changes nothing";
    // Enough new glyphs to start a second row of the atlas.
    std::vector<const engine::GlyphAtlas::Glyph*> added;
    for (uint32_t cp = 'B'; cp <= 'M'; ++cp) added.push_back(atlas.Get(*face, cp, 24));
    ASSERT_TRUE(atlas.dirty);
    float size = static_cast<float>(atlas.size());
    EXPECT_GT(added.back()->v0, added.front()->v0) << "the glyphs did not reach a second row";
    for (const auto* g : added) {
        ASSERT_NE(g, nullptr);
        EXPECT_GE(g->v0 * size, static_cast<float>(atlas.dirtyFirstRow()));
        EXPECT_LE(g->v1 * size, static_cast<float>(atlas.dirtyEndRow()));
    }
    // Glyphs added on the second row leave the first one out.
    atlas.ClearDirty();
    const auto* n = atlas.Get(*face, 'N', 24);
    ASSERT_NE(n, nullptr);
    EXPECT_GE(n->v0 * size, static_cast<float>(atlas.dirtyFirstRow()));
    EXPECT_LE(n->v1 * size, static_cast<float>(atlas.dirtyEndRow()));
    EXPECT_GE(static_cast<float>(atlas.dirtyFirstRow()), atlas.Get(*face, 'A', 24)->v1 * size);
    // Filled up, the atlas starts afresh at twice the size: every row goes up.
    for (uint32_t cp = 'O'; cp < 0x2000 && atlas.Get(*face, cp, 24); ++cp) {}
    atlas.ClearDirty();
    atlas.BeginFrame();
    ASSERT_EQ(atlas.size(), 256);
    EXPECT_TRUE(atlas.dirty);
    EXPECT_EQ(atlas.dirtyFirstRow(), 0);
    EXPECT_EQ(atlas.dirtyEndRow(), 256);
}

}  // namespace
