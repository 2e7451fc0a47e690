#pragma once
// Text for the GUI: DejaVu Sans through stb_truetype, at any pixel size, from UTF-8. Measuring
// works with no GL context; glyphs for drawing are rasterised on demand into one atlas.

#include "engine/gui/gui_style.h"

#include <cstdint>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

// The next code point of UTF-8 text at byte `i`, moving `i` past it. Bad bytes read as U+FFFD.
uint32_t NextCodepoint(std::string_view s, size_t& i);

class FontFace {
public:
    ~FontFace();
    // The face for a style; the regular face stands in for a missing one. Null (logged once)
    // when no DejaVu Sans file can be read: text then measures as nothing and is not drawn.
    static const FontFace* Get(FontStyle style);

    // `px` is the size of the em square in pixels (a style's font size).
    float Scale(int px) const;
    float Ascent(int px) const;
    float LineHeight(int px) const;
    // Pen advance of `cp` followed by `next` (0 for none), kerning included.
    float Advance(uint32_t cp, uint32_t next, int px) const;
    // The glyph's coverage bitmap, and its offset from the pen position on the baseline.
    std::vector<unsigned char> Rasterise(uint32_t cp, int px, int& w, int& h, int& xoff, int& yoff) const;

private:
    FontFace() = default;
    struct Impl;
    std::unique_ptr<Impl> impl_;
    friend struct FontLoader;
};

struct TextLine {
    size_t begin = 0, end = 0;  // byte range, without the line break
    float width = 0;
};

struct TextLayout {
    std::vector<TextLine> lines;
    float width = 0;   // of the widest line
    float height = 0;  // lines × line height
    float lineHeight = 0;
    float ascent = 0;
};

// Lines split at "\n" and, with a positive `wrapWidth`, between words that would overflow it.
TextLayout LayoutText(std::string_view text, int px, FontStyle style, float wrapWidth = 0);
Vec2 MeasureText(std::string_view text, int px, FontStyle style = FontStyle::Normal);

// Glyphs rasterised for drawing, packed in rows into one single-channel picture. It starts
// small (the game's text fits in a quarter of the largest) and doubles when it fills.
class GlyphAtlas {
public:
    struct Glyph {
        float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
        float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // quad relative to the pen on the baseline
        bool visible = false;
    };
    explicit GlyphAtlas(int size = 1024, int largest = 2048);

    // Null when the atlas is full: it starts afresh at the next BeginFrame, twice the size
    // until it is `largest` across.
    const Glyph* Get(const FontFace& face, uint32_t cp, int px);
    void BeginFrame();
    int size() const { return size_; }
    // Renewed whenever the atlas starts afresh: glyphs got before then are no longer where
    // they were.
    uint64_t generation() const { return generation_; }
    const std::vector<unsigned char>& pixels() const { return pixels_; }
    // Set when glyphs were added; the renderer uploads the rows that changed and clears it.
    bool dirty = false;
    // The rows [first, end) holding glyphs added since the last ClearDirty (all of them after
    // the atlas started afresh).
    int dirtyFirstRow() const { return dirtyFirst_; }
    int dirtyEndRow() const { return dirtyEnd_; }
    void ClearDirty();

private:
    int size_;
    int largest_;
    std::vector<unsigned char> pixels_;
    std::unordered_map<uint64_t, Glyph> glyphs_;
    int penX_ = 1, penY_ = 1, rowHeight_ = 0;
    bool full_ = false;
    uint64_t generation_ = 0;
    int dirtyFirst_ = 0, dirtyEnd_ = 0;
    void MarkRows(int first, int end);
};

}  // namespace engine
