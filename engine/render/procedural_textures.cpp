/*
 * Draws the renderer's textures on the CPU from formulas and hashed noise, with no random state,
 * so equal arguments give equal pixels. An integer hash feeds value noise, which Fbm sums in
 * octaves; patterns, clouds and sprite frames shape that into colours and write them as RGBA
 * bytes. GenerateTextureSet runs all of these generators and passes each image through MipChain.
 * Atlas names tie the sheet table to the drawing branches in GenerateAtlas, and the table's order
 * fixes the order of the finished atlases.
 */
#include "engine/render/procedural_textures.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Relies on unsigned arithmetic wrapping round; the shifts fold the high bits into the low ones,
// which Hash01 keeps.
uint32_t Hash(uint32_t x, uint32_t y, uint32_t seed) {
    uint32_t h = x * 374761393u + y * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}

// Keeps 24 bits, as many as a float holds exactly, and divides by the largest such value, so both
// 0 and 1 can occur.
float Hash01(int x, int y, uint32_t seed) {
    return static_cast<float>(Hash(static_cast<uint32_t>(x), static_cast<uint32_t>(y), seed) & 0xffffff) /
           16777215.0f;
}

float Smooth(float t) { return t * t * (3 - 2 * t); }

// Value noise on a lattice of `period` cells that wraps, so the result tiles.
float ValueNoise(float x, float y, int period, uint32_t seed) {
    int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    float fx = Smooth(x - static_cast<float>(x0)), fy = Smooth(y - static_cast<float>(y0));
    // The second modulo handles negative input: with a period of 4, -1 becomes 3 and 4 becomes 0.
    // `period` must be at least 1.
    auto w = [&](int v) { return ((v % period) + period) % period; };
    float a = Hash01(w(x0), w(y0), seed), b = Hash01(w(x0 + 1), w(y0), seed);
    float c = Hash01(w(x0), w(y0 + 1), seed), d = Hash01(w(x0 + 1), w(y0 + 1), seed);
    return (a + (b - a) * fx) + ((c + (d - c) * fx) - (a + (b - a) * fx)) * fy;
}

// Fractal noise in [0, 1] at (u, v) in [0, 1)², tiling with base period `period`.
float Fbm(float u, float v, int period, int octaves, uint32_t seed) {
    float sum = 0, amp = 0.5f, norm = 0;
    for (int o = 0; o < octaves; ++o) {
        // Each octave doubles the cells and halves the weight. Scaling u and v by the same `p` the
        // lattice wraps at is what makes every octave tile. From period 4, three octaves use 4, 8
        // and 16 cells with weights 0.5, 0.25 and 0.125, and dividing by their sum, 0.875, brings
        // the result back to [0, 1].
        int p = period << o;
        sum += amp * ValueNoise(u * static_cast<float>(p), v * static_cast<float>(p), p, seed + static_cast<uint32_t>(o));
        norm += amp;
        amp *= 0.5f;
    }
    return sum / norm;
}

// Clamping first keeps out-of-range colours from wrapping in the byte; 0.5 becomes 128.
uint8_t Byte(float v) { return static_cast<uint8_t>(std::lround(Clamp01(v) * 255.0f)); }

void Put(TextureImage& img, int x, int y, float r, float g, float b, float a) {
    uint8_t* p = img.at(x, y);
    p[0] = Byte(r), p[1] = Byte(g), p[2] = Byte(b), p[3] = Byte(a);
}

TextureImage Blank(int w, int h) {
    TextureImage img;
    img.width = w, img.height = h;
    // Widened to size_t before multiplying, so the byte count isn't computed in int. The image
    // starts as transparent black.
    img.rgba.assign(static_cast<size_t>(w) * h * 4, 0);
    return img;
}

// Returns a brightness factor for u and v in [0, 1); the casts to int rely on neither being
// negative.
float Pattern(TextureKind kind, float u, float v) {
    switch (kind) {
        case TextureKind::None: return 1;
        case TextureKind::Checker: return ((static_cast<int>(u * 8) + static_cast<int>(v * 8)) & 1) ? 1.0f : 0.78f;
        case TextureKind::Noise: return 0.72f + 0.28f * Fbm(u, v, 4, 4, 11);
        case TextureKind::Stripes: return 0.8f + 0.2f * (std::sin(v * 2 * 3.14159265f * 8) > 0 ? 1.0f : 0.0f);
        case TextureKind::Bricks: {
            float row = v * 8;
            int r = static_cast<int>(row);
            // Odd rows shift by half a brick, which splits one brick across the texture's edge.
            float col = u * 4 + ((r & 1) ? 0.5f : 0.0f);
            float fr = row - static_cast<float>(r), fc = col - std::floor(col);
            bool mortar = fr < 0.1f || fc < 0.05f;
            // The mask gives both halves of the split brick one shade: in an odd row u = 0.95
            // lands in column 4, which wraps to 0, the column of u = 0.05.
            return mortar ? 0.6f : 0.85f + 0.15f * Hash01(static_cast<int>(std::floor(col)) & 3, r, 5);
        }
        case TextureKind::Planks: {
            float plank = u * 6;
            int p = static_cast<int>(plank);
            float f = plank - static_cast<float>(p);
            // The hash shifts each plank's grain so that neighbours don't line up, and the noise
            // bends the lines.
            float grain = 0.9f + 0.1f * std::sin((v * 40 + Hash01(p, 0, 3) * 10) + 3 * Fbm(u, v, 4, 2, 7));
            return f < 0.05f ? 0.55f : grain * (0.85f + 0.15f * Hash01(p, 1, 9));
        }
        case TextureKind::Sand: return 0.82f + 0.12f * Fbm(u, v, 8, 3, 21) + 0.06f * Hash01(static_cast<int>(u * 64), static_cast<int>(v * 64), 4);
    }
    return 1;
}

}  // namespace

TextureImage GenerateTexture(TextureKind kind, int size) {
    if (kind == TextureKind::None) size = 1;
    size = Clamp(size, 1, 1024);
    TextureImage img = Blank(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Samples at texel centres: a size of 4 gives 0.125, 0.375, 0.625 and 0.875, never on
            // the border.
            float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(size);
            float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(size);
            float g = Pattern(kind, u, v);
            Put(img, x, y, g, g, g, 1);
        }
    return img;
}

TextureImage GenerateCloudNoise(int size) {
    TextureImage img = Blank(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float u = static_cast<float>(x) / static_cast<float>(size);
            float v = static_cast<float>(y) / static_cast<float>(size);
            // Five octaves from period 4 end at 64 cells, which is two texels per cell at the size
            // of 128 used by GenerateTextureSet.
            float n = Fbm(u, v, 4, 5, 31);
            float m = Fbm(u, v, 2, 3, 47);
            // The sky's finer octave: g's pattern at three times its frequency, so that one
            // fetch gives both.
            float fine = Fbm(u, v, 6, 3, 53);
            Put(img, x, y, n, m, fine, 1);
        }
    return img;
}

Vec4 SpriteAtlas::FrameRect(int frame) const {
    int n = frameCount();
    // Wraps negative frames too: on a 4 × 2 sheet frame -1 becomes 7, whose rectangle is (0.75,
    // 0.5, 1, 1). The sheet must have at least one frame.
    frame = ((frame % n) + n) % n;
    float w = 1.0f / static_cast<float>(columns), h = 1.0f / static_cast<float>(rows);
    float u = static_cast<float>(frame % columns) * w, v = static_cast<float>(frame / columns) * h;
    return {u, v, u + w, v + h};
}

const std::vector<SpriteAtlas>& AllAtlases() {
    // A new name needs its own branch in GenerateAtlas, or it is drawn as a droplet. Built once
    // and never changed, so the pointers FindAtlas hands out stay valid.
    static const std::vector<SpriteAtlas> atlases{
        {"explosion", 4, 4}, {"smoke", 4, 2}, {"flash", 2, 2}, {"spark", 2, 2},
        {"droplet", 2, 2},   {"dust", 2, 2},  {"fire", 4, 2},
    };
    return atlases;
}

const SpriteAtlas* FindAtlas(std::string_view name) {
    for (auto& a : AllAtlases())
        if (a.name == name) return &a;
    return nullptr;
}

TextureImage GenerateAtlas(const SpriteAtlas& atlas, int frameSize) {
    TextureImage img = Blank(atlas.columns * frameSize, atlas.rows * frameSize);
    const int n = atlas.frameCount();
    for (int f = 0; f < n; ++f) {
        int ox = (f % atlas.columns) * frameSize, oy = (f / atlas.columns) * frameSize;
        // Runs from 0 in the first frame to 1 in the last; a sheet of one frame would otherwise
        // divide by zero.
        float t = n > 1 ? static_cast<float>(f) / static_cast<float>(n - 1) : 0.0f;  // frame's age
        for (int y = 0; y < frameSize; ++y)
            for (int x = 0; x < frameSize; ++x) {
                float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(frameSize);
                float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(frameSize);
                float dx = u * 2 - 1, dy = v * 2 - 1;
                float d = std::sqrt(dx * dx + dy * dy);
                float angle = std::atan2(dy, dx);
                // Each frame has its own offset and seed, so its outline differs from the one
                // before.
                float noise = Fbm(u + static_cast<float>(f) * 0.37f, v, 4, 3, 100 + static_cast<uint32_t>(f));
                float r = 1, g = 1, b = 1, a = 0;
                const std::string& name = atlas.name;
                if (name == "explosion" || name == "fire") {
                    // A ball that grows and cools from yellow through orange to dark smoke.
                    float radius = name == "fire" ? 0.75f : 0.45f + 0.45f * t;
                    float edge = Clamp01((radius - d + (noise - 0.5f) * 0.5f) * 4);
                    // At the centre heat falls from 1 in the first frame (1.3 clamped) to 0.3 in
                    // the last, where the colour is about (0.75, 0.40, 0.15). Blue needs the most
                    // heat and so fades first. "fire" cools the same way at a fixed radius.
                    float heat = Clamp01((1 - d / radius) * (1.3f - t));
                    r = 0.25f + 0.75f * Clamp01(heat * 2.2f);
                    g = 0.2f + 0.7f * Clamp01(heat * 1.6f - 0.2f);
                    b = 0.15f + 0.5f * Clamp01(heat * 1.2f - 0.6f);
                    a = edge;
                } else if (name == "smoke" || name == "dust") {
                    float edge = Clamp01((0.8f - d + (noise - 0.5f) * 0.6f) * 2.5f);
                    float shade = 0.75f + 0.25f * noise;
                    r = g = b = shade;
                    a = edge * (name == "dust" ? 0.8f : 0.7f);
                } else if (name == "flash") {
                    // A star of four to six rays around a bright core.
                    float rays = 4 + static_cast<float>(f % 3);
                    // The absolute cosine of half the multiplied angle peaks `rays` times round
                    // the circle, and the eighth power narrows each peak to a ray.
                    float ray = std::pow(std::abs(std::cos(angle * rays * 0.5f)), 8.0f);
                    float core = Clamp01(1 - d * 3);
                    a = Clamp01(core + ray * Clamp01(1 - d) * 1.2f);
                    g = 0.9f, b = 0.6f;
                } else if (name == "spark") {
                    // Later frames are thinner: the streak fades out at 1/8 of the half-frame from
                    // the axis in frame 0 and at 1/17 in frame 3.
                    float streak = Clamp01(1 - std::abs(dy) * (8 + static_cast<float>(f) * 3)) * Clamp01(1 - std::abs(dx));
                    a = Clamp01(streak + Clamp01(1 - d * 4));
                    b = 0.7f;
                } else {  // droplet
                    float blob = Clamp01((0.55f - d + (noise - 0.5f) * 0.4f) * 5);
                    a = blob;
                }
                Put(img, ox + x, oy + y, r, g, b, a);
            }
    }
    return img;
}

std::vector<TextureImage> MipChain(TextureImage base) {
    std::vector<TextureImage> levels;
    levels.push_back(std::move(base));
    // Each side halves on its own and stops at 1, so 8 × 2 goes to 4 × 1, 2 × 1 and 1 × 1.
    while (levels.back().width > 1 || levels.back().height > 1) {
        // This reference points into `levels`, so the new level must be finished before push_back,
        // which may move the elements.
        const TextureImage& a = levels.back();
        TextureImage b = Blank(std::max(1, a.width / 2), std::max(1, a.height / 2));
        for (int y = 0; y < b.height; ++y)
            for (int x = 0; x < b.width; ++x) {
                // The clamp matters once a side is down to 1 texel: both samples then read that
                // texel.
                int x0 = std::min(2 * x, a.width - 1), x1 = std::min(2 * x + 1, a.width - 1);
                int y0 = std::min(2 * y, a.height - 1), y1 = std::min(2 * y + 1, a.height - 1);
                for (int c = 0; c < 4; ++c) {
                    int sum = a.at(x0, y0)[c] + a.at(x1, y0)[c] + a.at(x0, y1)[c] + a.at(x1, y1)[c];
                    // Adding 2 rounds to nearest instead of down, so repeated halving doesn't
                    // darken the image.
                    b.at(x, y)[c] = static_cast<uint8_t>((sum + 2) / 4);
                }
            }
        levels.push_back(std::move(b));
    }
    return levels;
}

TextureSet GenerateTextureSet(int size) {
    TextureSet set;
    set.size = size;
    for (auto& [name, value] : EnumInfo<TextureKind>::entries) {
        // Indexed by enum value, so the list grows to fit whatever order the entries come in.
        if (static_cast<size_t>(value) >= set.patterns.size()) set.patterns.resize(static_cast<size_t>(value) + 1);
        set.patterns[static_cast<size_t>(value)] = MipChain(GenerateTexture(static_cast<TextureKind>(value), size));
    }
    set.clouds = MipChain(GenerateCloudNoise(128));
    // Sheets and clouds have fixed sizes and ignore `size`. With 32 texels per frame, five
    // halvings leave one texel each; smaller levels blend neighbouring frames.
    for (const SpriteAtlas& a : AllAtlases()) set.atlases.push_back(MipChain(GenerateAtlas(a, 32)));
    return set;
}

}  // namespace engine
