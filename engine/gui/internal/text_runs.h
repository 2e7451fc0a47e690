#pragma once
// Text laid out once and kept: the lines of a string at a size, a face and a wrap width, and
// for drawing each glyph's quad in the atlas with the pen's advance after it. The HUD and the
// menus draw the same strings every frame; laid out afresh, each character cost a decoding,
// two font lookups behind a lock and an atlas lookup, and each measured string a layout.
// Runs are kept under exactly what they are made from (the text, the size, the face, the wrap
// width bit for bit); their glyphs are looked up again when the atlas has started afresh.

#include "engine/gui/internal/font.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

class TextRuns {
public:
    struct Glyph {
        GlyphAtlas::Glyph quad;  // not visible: nothing drawn (a space, or no room in the atlas)
        float advance = 0;       // of the pen after it, kerning with the next one included
    };
    struct Run {
        TextLayout layout;
        // Line i's glyphs are glyphs[lineStart[i], lineStart[i + 1]); filled by WithGlyphs.
        std::vector<Glyph> glyphs;
        std::vector<uint32_t> lineStart;
        bool glyphsKnown = false;
        uint64_t atlasGeneration = 0;
        uint64_t lastUsed = 0;
    };

    explicit TextRuns(GlyphAtlas& atlas) : atlas_(atlas) {}

    // What LayoutText(text, px, style, wrapWidth) gives.
    const TextLayout& Layout(std::string_view text, int px, FontStyle style, float wrapWidth);
    // The same run with its glyphs, got from the atlas in order for any not known in the
    // atlas as it is now.
    const Run& WithGlyphs(const FontFace& face, std::string_view text, int px, FontStyle style, float wrapWidth);
    // Once a frame: forgets runs not used for a while (a clock's text makes one a second).
    void EndFrame();
    size_t size() const { return runs_.size(); }

private:
    struct Key {
        std::string_view text;
        int px;
        FontStyle style;
        uint32_t wrap;  // the width's bits
    };
    struct Stored {
        std::string text;
        int px;
        FontStyle style;
        uint32_t wrap;
    };
    struct Hash {
        using is_transparent = void;
        size_t operator()(const Key& k) const;
        size_t operator()(const Stored& s) const { return (*this)(Key{s.text, s.px, s.style, s.wrap}); }
    };
    struct Equal {
        using is_transparent = void;
        static Key View(const Key& k) { return k; }
        static Key View(const Stored& s) { return {s.text, s.px, s.style, s.wrap}; }
        template <class A, class B>
        bool operator()(const A& a, const B& b) const {
            Key x = View(a), y = View(b);
            return x.px == y.px && x.style == y.style && x.wrap == y.wrap && x.text == y.text;
        }
    };
    Run& Find(std::string_view text, int px, FontStyle style, float wrapWidth);

    GlyphAtlas& atlas_;
    std::unordered_map<Stored, Run, Hash, Equal> runs_;
    uint64_t frame_ = 0;
};

}  // namespace engine
