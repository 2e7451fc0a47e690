/*
 * Layout and WithGlyphs both go through Find, which lays a string out on first use and stamps its
 * run with the current frame. WithGlyphs then refills the quads and advances only when they are
 * incomplete or belong to another atlas generation. EndFrame advances the frame count and may
 * erase runs, so a reference returned earlier must not be kept past it.
 */
#include "engine/gui/internal/text_runs.h"

#include <bit>

namespace engine {

namespace {

constexpr uint64_t kKeepFrames = 60;
constexpr size_t kMostRuns = 4096;

}  // namespace

// Stored keys are hashed through this same function, so a view finds the entry that owns an equal
// string.
size_t TextRuns::Hash::operator()(const Key& k) const {
    size_t h = std::hash<std::string_view>()(k.text);
    h ^= (static_cast<size_t>(k.px) * 0x9E3779B97F4A7C15ull) + (static_cast<size_t>(k.style) << 7) + k.wrap;
    return h;
}

TextRuns::Run& TextRuns::Find(std::string_view text, int px, FontStyle style, float wrapWidth) {
    const uint32_t wrap = std::bit_cast<uint32_t>(wrapWidth);
    // Searching with the view copies no text; the string is allocated only on a miss.
    auto it = runs_.find(Key{text, px, style, wrap});
    if (it == runs_.end()) {
        it = runs_.emplace(Stored{std::string(text), px, style, wrap}, Run{}).first;
        it->second.layout = LayoutText(text, px, style, wrapWidth);
    }
    it->second.lastUsed = frame_;
    return it->second;
}

const TextLayout& TextRuns::Layout(std::string_view text, int px, FontStyle style, float wrapWidth) {
    return Find(text, px, style, wrapWidth).layout;
}

const TextRuns::Run& TextRuns::WithGlyphs(const FontFace& face, std::string_view text, int px, FontStyle style,
                                          float wrapWidth) {
    Run& run = Find(text, px, style, wrapWidth);
    if (run.glyphsKnown && run.atlasGeneration == atlas_.generation()) return run;
    // The atlas is asked for every glyph in drawing order, as drawing each frame did: a glyph
    // missing from it is added in the same place.
    run.glyphs.clear();
    run.lineStart.clear();
    bool complete = true;
    for (const TextLine& line : run.layout.lines) {
        run.lineStart.push_back(static_cast<uint32_t>(run.glyphs.size()));
        size_t i = line.begin;
        while (i < line.end) {
            uint32_t cp = NextCodepoint(text, i);
            size_t j = i;
            // Zero at the line's end keeps kerning from reaching into the next line.
            uint32_t next = j < line.end ? NextCodepoint(text, j) : 0;
            Glyph g;
            if (const GlyphAtlas::Glyph* q = atlas_.Get(face, cp, px))
                g.quad = *q;
            else
                complete = false;  // no room this frame: asked again next time
            g.advance = face.Advance(cp, next, px);
            run.glyphs.push_back(g);
        }
    }
    // The closing entry gives the last line an end too: lines of 3 and 2 glyphs store 0, 3, 5.
    run.lineStart.push_back(static_cast<uint32_t>(run.glyphs.size()));
    run.glyphsKnown = complete;
    run.atlasGeneration = atlas_.generation();
    return run;
}

void TextRuns::EndFrame() {
    ++frame_;
    if (runs_.size() > kMostRuns) {
        runs_.clear();
        return;
    }
    if (frame_ % kKeepFrames != 0) return;
    // At frame 120 a run last used at 60 stays and one from 59 goes.
    std::erase_if(runs_, [&](const auto& r) { return r.second.lastUsed + kKeepFrames < frame_; });
}

}  // namespace engine
