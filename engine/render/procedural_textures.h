#pragma once
// Small textures and sprite atlases drawn by code: greyscale patterns that modulate a
// material's flat colour, the noise the sky's clouds are made of, and the sprite sheets of
// the particle effects. Everything is deterministic, so pictures repeat run to run.

#include "engine/core/reflection.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class TextureKind { None, Checker, Noise, Stripes, Bricks, Planks, Sand };

struct TextureImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // rows from the top

    uint8_t* at(int x, int y) { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
    const uint8_t* at(int x, int y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
};

// A tileable pattern of `size` × `size` texels (None is one white texel).
TextureImage GenerateTexture(TextureKind kind, int size);
// Tileable fractal noise for the clouds: coarse in r and g, a finer octave in b.
TextureImage GenerateCloudNoise(int size);

// A procedural sprite sheet: `columns` × `rows` frames of equal size, read left to right,
// top to bottom.
struct SpriteAtlas {
    std::string name;
    int columns = 1;
    int rows = 1;
    int frameCount() const { return columns * rows; }
    // Texture coordinates of a frame (wrapped into range): min corner and max corner, with v
    // going down the sheet.
    Vec4 FrameRect(int frame) const;
};

// The atlases the engine draws: "explosion", "smoke", "flash", "spark", "droplet", "dust",
// "fire". Null for any other name.
const SpriteAtlas* FindAtlas(std::string_view name);
const std::vector<SpriteAtlas>& AllAtlases();
TextureImage GenerateAtlas(const SpriteAtlas& atlas, int frameSize);

// The image and its smaller levels down to 1 × 1, each a box filter of the one before: what
// glGenerateMipmap would make, without the driver's blit (on a software renderer that compiles
// shaders on the first frame).
std::vector<TextureImage> MipChain(TextureImage base);

// Every texture the renderer uses at one texture size, as mip chains: made on a worker thread
// while the first scene loads, so that the first frame only uploads them.
struct TextureSet {
    int size = 0;
    std::vector<std::vector<TextureImage>> patterns;  // by TextureKind
    std::vector<TextureImage> clouds;
    std::vector<std::vector<TextureImage>> atlases;  // in the order of AllAtlases()
};
TextureSet GenerateTextureSet(int size);

}  // namespace engine

REFLECT_ENUM(engine::TextureKind, None, Checker, Noise, Stripes, Bricks, Planks, Sand)
