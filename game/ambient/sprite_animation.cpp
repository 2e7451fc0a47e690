/*
 * Update adds up frame time and, once a sprite's share has passed, steps an index that Start
 * reset.
 */
#include "game/ambient/sprite_animation.h"

#include "engine/core/log.h"

void SpriteAnimation::Start() {
    // The renderer keeps the sprite it has until the first change.
    spriteRenderer = GetComponent<engine::SpriteRenderer>();
    currentSpriteIndex = 0;
    frameTimer = 0;
    if (sprites.empty())
        engine::log::Error("SpriteAnimation on " + gameObject().path() + ": sprites is empty; nothing is shown");
    if (!spriteRenderer)
        engine::log::Error("SpriteAnimation on " + gameObject().path() + ": no SpriteRenderer on the object");
}

void SpriteAnimation::Update() {
    frameTimer += engine::Time::deltaTime();
    // At 10 a second the threshold is 0.1 s; the empty check keeps the modulo below from dividing
    // by zero.
    if (frameTimer < 1 / framesPerSecond || sprites.empty()) return;
    frameTimer = 0;
    // With three sprites the first change shows index 1, then 2, then 0.
    currentSpriteIndex = (currentSpriteIndex + 1) % static_cast<int>(sprites.size());
    if (spriteRenderer) spriteRenderer->sprite = sprites[static_cast<size_t>(currentSpriteIndex)];
}

REFLECT(SpriteAnimation, FIELDS(sprites, framesPerSecond))
