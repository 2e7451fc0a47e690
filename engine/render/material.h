#pragma once
// How a mesh's surface looks: a flat colour, optionally modulated by a procedural texture.
// A colour with alpha below 1 draws blended, after the opaque scene.

#include "engine/core/reflection.h"
#include "engine/render/procedural_textures.h"

namespace engine {

struct Material {
    RECORD(Material)
    Color color{0.8f, 0.8f, 0.8f, 1};
    TextureKind texture = TextureKind::None;
    Vec2 textureScale{1, 1};  // repeats of the texture across the mesh
    bool unlit = false;       // ignores the sun and ambient light (markers, glowing things)

    bool transparent() const { return color.a < 0.999f; }
};

}  // namespace engine
