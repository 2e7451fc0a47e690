#pragma once
// A flip-book: shows the sprites of the list one after another on the sprite renderer of its
// object, at most `framesPerSecond` a second. The timer restarts from 0 at every change (the
// time over the interval is dropped), so with long frames the rate falls: at 0.25 s a frame
// a list at 10 a second changes on every frame, 4 times a second.

#include "engine/render/sprite_renderer.h"

#include <vector>

class SpriteAnimation : public engine::Component {
    COMPONENT(SpriteAnimation)
public:
    std::vector<engine::Sprite> sprites;  // in playing order; at least one
    float framesPerSecond = 10;

    void Start() override;
    void Update() override;

    int currentFrame() const { return currentSpriteIndex; }

private:
    engine::Ref<engine::SpriteRenderer> spriteRenderer;
    int currentSpriteIndex = 0;
    float frameTimer = 0;
};
