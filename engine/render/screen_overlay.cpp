#include "engine/render/screen_overlay.h"

namespace engine {

float ScreenOverlay::AmountAt(Vec2 viewport) const {
    float strength = std::max(0.0f, intensity) * color.a;
    if (shape == OverlayShape::Flat) return Clamp01(strength);
    // Clear in the middle, darkest in the corners; a higher intensity pushes the edge inward.
    Vec2 d = (viewport - Vec2(0.5f)) * 2.0f;
    float r = glm::length(d) / 1.41421356f;
    return Clamp01(strength * r * r * 1.5f);
}

}  // namespace engine

REFLECT(engine::ScreenOverlay, FIELDS(intensity, color, blendMode, shape))
