/*
 * Gives a sprite its world box and lists its fields for reflection.
 */
#include "engine/render/sprite_renderer.h"

namespace engine {

Bounds SpriteRenderer::bounds() const {
    Vec3 s = transform().lossyScale();
    float scale = std::max({std::abs(s.x), std::abs(s.y), std::abs(s.z)});
    // Half the longer side times the largest scale: size {2, 1} at scale 3 gives 3.
    float r = 0.5f * std::max(size.x, size.y) * scale;
    Bounds b;
    b.center = transform().position();
    b.extents = Vec3(r);
    return b;
}

}  // namespace engine

REFLECT_RECORD(engine::Sprite, FIELDS(atlas, frame))
REFLECT_DERIVED(engine::SpriteRenderer, engine::Renderer,
                FIELDS(sprite, color, size, billboard, additive, flipX))
