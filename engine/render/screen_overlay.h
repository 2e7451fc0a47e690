#pragma once
// A full-screen image effect drawn over a camera's picture: on an object with a Camera it
// covers that camera after it has drawn; elsewhere it covers the whole screen after every
// camera. `intensity` scales its strength (0 shows nothing; up to 2 saturates the vignette).

#include "engine/core/component.h"

namespace engine {

enum class OverlayBlend { AlphaBlend, Additive, Multiply };
enum class OverlayShape { Flat, Vignette };

class ScreenOverlay : public Component {
    COMPONENT(ScreenOverlay)
public:
    float intensity = 1;
    Color color{0.08f, 0.02f, 0.03f, 1};
    OverlayBlend blendMode = OverlayBlend::AlphaBlend;
    OverlayShape shape = OverlayShape::Vignette;

    // The strength at the centre and at the corners of the screen, after intensity.
    float AmountAt(Vec2 viewport) const;
};

}  // namespace engine

REFLECT_ENUM(engine::OverlayBlend, AlphaBlend, Additive, Multiply)
REFLECT_ENUM(engine::OverlayShape, Flat, Vignette)
