#pragma once
// Draws one frame of a procedural sprite atlas as a quad: facing the camera by default, or
// lying in the object's x-y plane.

#include "engine/render/renderer.h"

#include <string>

namespace engine {

// A frame of an atlas ("explosion", "smoke", "flash", "spark", "droplet", "dust", "fire").
struct Sprite {
    RECORD(Sprite)
    std::string atlas;
    int frame = 0;
    friend bool operator==(const Sprite&, const Sprite&) = default;
};

class SpriteRenderer : public Renderer {
    COMPONENT(SpriteRenderer)
public:
    Sprite sprite;
    Color color{1, 1, 1, 1};
    Vec2 size{1, 1};  // metres, before the object's scale
    bool billboard = true;
    bool additive = false;
    bool flipX = false;

    Bounds bounds() const override;
};

}  // namespace engine
