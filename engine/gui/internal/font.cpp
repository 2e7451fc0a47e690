/*
 * Loads the font faces once, measures and wraps UTF-8 text with them, and packs rasterised glyphs
 * into an atlas. LayoutText decodes text with NextCodepoint and sums FontFace::Advance, whose
 * lookups are cached behind a mutex in each face. GlyphAtlas::Get rasterises a glyph on a cache
 * miss and marks the rows it wrote for upload. An atlas that has filled up is restarted by
 * BeginFrame, so that call belongs before the frame's first Get.
 */
#include "engine/gui/internal/font.h"

#include "engine/core/log.h"

#include <stb/stb_truetype.h>

#include <array>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <unordered_map>

namespace engine {

// `i` must be below s.size(), since the lead byte is read unchecked. Its high bits give the number
// of continuation bytes, and each of those adds six bits: E2 82 AC starts as 0x2, becomes 0x82,
// then 0x20AC.
uint32_t NextCodepoint(std::string_view s, size_t& i) {
    auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char c = byte(i);
    int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
    if (extra < 0) {
        ++i;
        return 0xFFFD;
    }
    uint32_t cp = extra == 0 ? c : extra == 1 ? (c & 0x1F) : extra == 2 ? (c & 0x0F) : (c & 0x07);
    for (int k = 1; k <= extra; ++k) {
        // A sequence cut short consumes just the bytes that belonged to it. The byte that broke it
        // stays at `i`, so an ordinary character after a damaged one survives.
        if (i + static_cast<size_t>(k) >= s.size() || (byte(i + static_cast<size_t>(k)) & 0xC0) != 0x80) {
            i += static_cast<size_t>(k);
            return 0xFFFD;
        }
        cp = (cp << 6) | (byte(i + static_cast<size_t>(k)) & 0x3F);
    }
    i += static_cast<size_t>(extra) + 1;
    return cp;
}

struct FontFace::Impl {
    // `info` keeps a pointer into this buffer, so it must not be resized or freed while the face
    // is in use.
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
    int ascent = 0, descent = 0, lineGap = 0;

    // stb_truetype looks glyphs and kerning up in the font's tables each time; text is
    // measured and drawn every frame, so what was looked up is kept (in font units).
    struct Metrics {
        int glyph;
        int advance;
    };
    // Guards both maps, which const methods fill. Lookup and Kern do not lock, so their caller
    // must hold it.
    std::mutex mutex;
    std::unordered_map<uint32_t, Metrics> metrics;
    std::unordered_map<uint64_t, int> kerning;

    Metrics Lookup(uint32_t cp) {
        auto it = metrics.find(cp);
        if (it != metrics.end()) return it->second;
        Metrics m{stbtt_FindGlyphIndex(&info, static_cast<int>(cp)), 0};
        int lsb = 0;
        stbtt_GetGlyphHMetrics(&info, m.glyph, &m.advance, &lsb);
        return metrics.emplace(cp, m).first->second;
    }
    int Kern(int a, int b) {
        // The left glyph goes in the high 32 bits and the right one in the low, so the pair (a, b)
        // stays distinct from (b, a).
        uint64_t key = (static_cast<uint64_t>(static_cast<uint32_t>(a)) << 32) | static_cast<uint32_t>(b);
        auto it = kerning.find(key);
        if (it != kerning.end()) return it->second;
        return kerning.emplace(key, stbtt_GetGlyphKernAdvance(&info, a, b)).first->second;
    }
};

// Defined here because unique_ptr needs the complete Impl to destroy it.
FontFace::~FontFace() = default;

struct FontLoader {
    static std::unique_ptr<FontFace> Load(const std::string& path) {
        std::ifstream in(path, std::ios::binary | std::ios::ate);
        if (!in) return nullptr;
        std::unique_ptr<FontFace> face(new FontFace());
        face->impl_ = std::make_unique<FontFace::Impl>();
        auto& im = *face->impl_;
        // Read at its size: grown a character at a time, the buffer would end up to twice that.
        const std::streamoff size = in.tellg();
        in.seekg(0);
        // tellg reports -1 on failure; that and an empty file both leave the buffer empty, which
        // is rejected below.
        im.data.resize(size > 0 ? static_cast<size_t>(size) : 0);
        in.read(reinterpret_cast<char*>(im.data.data()), static_cast<std::streamsize>(im.data.size()));
        if (!in) im.data.clear();
        if (im.data.empty() || !stbtt_InitFont(&im.info, im.data.data(), stbtt_GetFontOffsetForIndex(im.data.data(), 0)))
            return nullptr;
        stbtt_GetFontVMetrics(&im.info, &im.ascent, &im.descent, &im.lineGap);
        return face;
    }
};

// The first caller loads the four faces while concurrent callers wait; after that the array is
// only read. The static array owns the faces, so callers must not delete the result.
const FontFace* FontFace::Get(FontStyle style) {
    static std::once_flag once;
    static std::array<std::unique_ptr<FontFace>, 4> faces;
    std::call_once(once, [] {
        const char* env = std::getenv("LANDFALL_FONT_DIR");
        std::string dir = env && *env ? std::string(env) + "/" : "/usr/share/fonts/truetype/dejavu/";
        // The order must match the numeric values of FontStyle, which index `faces`; slot 0 is the
        // fallback.
        const char* files[4] = {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSans-Oblique.ttf",
                                "DejaVuSans-BoldOblique.ttf"};
        for (int i = 0; i < 4; ++i) faces[static_cast<size_t>(i)] = FontLoader::Load(dir + files[i]);
        if (!faces[0]) log::Error("gui: cannot read the font " + dir + files[0] + " (package fonts-dejavu-core); text is not shown");
    });
    auto i = static_cast<size_t>(style);
    if (i < faces.size() && faces[i]) return faces[i].get();
    return faces[0].get();
}

float FontFace::Scale(int px) const { return stbtt_ScaleForMappingEmToPixels(&impl_->info, static_cast<float>(px)); }
float FontFace::Ascent(int px) const { return static_cast<float>(impl_->ascent) * Scale(px); }
// stb_truetype gives descent as a negative number, so subtracting it adds the depth below the
// baseline: 1900 - (-500) + 0 makes 2400 font units before scaling.
float FontFace::LineHeight(int px) const {
    return static_cast<float>(impl_->ascent - impl_->descent + impl_->lineGap) * Scale(px);
}

float FontFace::Advance(uint32_t cp, uint32_t next, int px) const {
    std::lock_guard lock(impl_->mutex);
    auto m = impl_->Lookup(cp);
    int kern = next ? impl_->Kern(m.glyph, impl_->Lookup(next).glyph) : 0;
    return static_cast<float>(m.advance + kern) * Scale(px);
}

// A glyph with no ink, such as a space, has an empty box: the vector comes back empty and w or h
// is not positive, so callers test those before copying.
std::vector<unsigned char> FontFace::Rasterise(uint32_t cp, int px, int& w, int& h, int& xoff, int& yoff) const {
    float s = Scale(px);
    int g = stbtt_FindGlyphIndex(&impl_->info, static_cast<int>(cp));
    int x0, y0, x1, y1;
    stbtt_GetGlyphBitmapBox(&impl_->info, g, s, s, &x0, &y0, &x1, &y1);
    w = x1 - x0;
    h = y1 - y0;
    xoff = x0;
    yoff = y0;
    std::vector<unsigned char> out(static_cast<size_t>(std::max(0, w) * std::max(0, h)));
    if (w > 0 && h > 0) stbtt_MakeGlyphBitmap(&impl_->info, out.data(), w, h, w, s, s, g);
    return out;
}

// Without a face or with a non-positive size the layout has no lines. Otherwise empty text gives
// one line of zero width, and "a\n" gives two lines.
TextLayout LayoutText(std::string_view text, int px, FontStyle style, float wrapWidth) {
    TextLayout out;
    const FontFace* face = FontFace::Get(style);
    if (!face || px <= 0) return out;
    out.lineHeight = face->LineHeight(px);
    out.ascent = face->Ascent(px);

    // Kerning looks ahead within the range only, so a line's last character is not kerned against
    // text after the break.
    auto widthOf = [&](size_t b, size_t e) {
        float w = 0;
        size_t i = b;
        while (i < e) {
            uint32_t cp = NextCodepoint(text, i);
            size_t j = i;
            uint32_t next = j < e ? NextCodepoint(text, j) : 0;
            w += face->Advance(cp, next, px);
        }
        return w;
    };
    auto push = [&](size_t b, size_t e) {
        float w = widthOf(b, e);
        out.lines.push_back({b, e, w});
        out.width = std::max(out.width, w);
    };

    size_t start = 0;
    while (true) {
        size_t nl = text.find('\n', start);
        size_t end = nl == std::string_view::npos ? text.size() : nl;
        if (wrapWidth > 0 && widthOf(start, end) > wrapWidth) {
            // Greedy: as many words as fit; a word wider than the line stands alone.
            size_t lineStart = start, lastBreak = std::string_view::npos;
            // The end of the paragraph counts as a break too, hence `<=`. With room for five
            // characters, "aa bb cc" fits at breaks 2 and 5 and overflows at 8, so bytes 0 to 5
            // are pushed and the next line starts at 6, dropping the space.
            for (size_t i = start; i <= end; ++i) {
                if (i < end && text[i] != ' ') continue;
                if (widthOf(lineStart, i) > wrapWidth && lastBreak != std::string_view::npos) {
                    push(lineStart, lastBreak);
                    lineStart = lastBreak + 1;
                }
                lastBreak = i;
            }
            push(lineStart, end);
        } else {
            push(start, end);
        }
        if (nl == std::string_view::npos) break;
        start = nl + 1;
    }
    out.height = static_cast<float>(out.lines.size()) * out.lineHeight;
    return out;
}

Vec2 MeasureText(std::string_view text, int px, FontStyle style) {
    TextLayout l = LayoutText(text, px, style);
    return {l.width, l.height};
}

// ---------------------------------------------------------------- atlas

GlyphAtlas::GlyphAtlas(int size, int largest)
    : size_(size), largest_(std::max(size, largest)), pixels_(static_cast<size_t>(size) * static_cast<size_t>(size), 0) {}

// Does nothing until a Get has run out of room. Restarting in the middle of a frame would leave
// quads already built pointing at cleared pixels. From 1024 with a largest of 2048, the first
// restart doubles the side and later ones just clear it.
void GlyphAtlas::BeginFrame() {
    if (!full_) return;
    ++generation_;
    glyphs_.clear();
    if (size_ < largest_) size_ = std::min(size_ * 2, largest_);
    pixels_.assign(static_cast<size_t>(size_) * static_cast<size_t>(size_), 0);
    penX_ = penY_ = 1;
    rowHeight_ = 0;
    full_ = false;
    MarkRows(0, size_);
}

void GlyphAtlas::MarkRows(int first, int end) {
    // A clean atlas stores the range 0 to 0; without this reset the minimum would drag the range
    // back to row 0. Further calls widen it: rows 1 to 20 and 40 to 60 become 1 to 60.
    if (!dirty) dirtyFirst_ = first, dirtyEnd_ = end;
    dirtyFirst_ = std::min(dirtyFirst_, first), dirtyEnd_ = std::max(dirtyEnd_, end);
    dirty = true;
}

void GlyphAtlas::ClearDirty() {
    dirty = false;
    dirtyFirst_ = dirtyEnd_ = 0;
}

const GlyphAtlas::Glyph* GlyphAtlas::Get(const FontFace& face, uint32_t cp, int px) {
    // The code point takes the low 24 bits, the pixel size the next 16, and the low bits of the
    // face's address the rest.
    uint64_t key = (static_cast<uint64_t>(reinterpret_cast<uintptr_t>(&face)) << 40) ^
                   (static_cast<uint64_t>(px & 0xFFFF) << 24) ^ cp;
    auto it = glyphs_.find(key);
    if (it != glyphs_.end()) return &it->second;
    int w, h, xo, yo;
    auto bitmap = face.Rasterise(cp, px, w, h, xo, yo);
    Glyph g;
    if (w > 0 && h > 0) {
        // The one-pixel gap between glyphs and rows keeps linear filtering from picking up a
        // neighbour's edge. At size 1024 with the pen at 1000, a glyph 30 wide would reach 1031,
        // so it starts a new row.
        if (penX_ + w + 1 > size_) {
            penX_ = 1;
            penY_ += rowHeight_ + 1;
            rowHeight_ = 0;
        }
        // The glyph is not cached here, so it is rasterised again when next asked for. Glyphs
        // already placed stay valid for this frame.
        if (w + 2 > size_ || penY_ + h + 1 > size_) {
            full_ = true;
            return nullptr;
        }
        for (int row = 0; row < h; ++row)
            std::copy_n(bitmap.begin() + row * w, w,
                        pixels_.begin() + (static_cast<long>(penY_ + row) * size_ + penX_));
        float inv = 1.0f / static_cast<float>(size_);
        g.u0 = static_cast<float>(penX_) * inv;
        g.v0 = static_cast<float>(penY_) * inv;
        g.u1 = static_cast<float>(penX_ + w) * inv;
        g.v1 = static_cast<float>(penY_ + h) * inv;
        g.x0 = static_cast<float>(xo);
        g.y0 = static_cast<float>(yo);
        g.x1 = static_cast<float>(xo + w);
        g.y1 = static_cast<float>(yo + h);
        g.visible = true;
        penX_ += w + 1;
        rowHeight_ = std::max(rowHeight_, h);
        MarkRows(penY_, penY_ + h);
    }
    // Glyphs without ink are cached too, with `visible` false and no room taken. The pointer holds
    // until BeginFrame clears the map, as unordered_map does not move its elements when it grows.
    return &glyphs_.emplace(key, g).first->second;
}

}  // namespace engine
