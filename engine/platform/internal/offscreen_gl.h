#pragma once
// Drawing without a window: the framebuffer headless pictures are rendered into, and, for tests
// and benchmarks that draw without the program, a GL context of their own.

#include "engine/platform/internal/app.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine::platform {

// Colour and depth renderbuffers in place of a window's. Made, resized and freed with a GL
// context current.
class OffscreenFramebuffer {
public:
    OffscreenFramebuffer() = default;
    ~OffscreenFramebuffer();
    OffscreenFramebuffer(const OffscreenFramebuffer&) = delete;
    OffscreenFramebuffer& operator=(const OffscreenFramebuffer&) = delete;

    // Made on first use; its contents are lost.
    void Resize(int width, int height);
    const FrameTarget& target() const { return target_; }
    bool complete() const;

private:
    unsigned color_ = 0, depth_ = 0;
    FrameTarget target_;
};

// A hidden window of SDL's offscreen driver (no display needed) whose context draws into an
// offscreen framebuffer of the asked size.
class OffscreenGL {
public:
    OffscreenGL() = default;
    ~OffscreenGL();
    OffscreenGL(const OffscreenGL&) = delete;
    OffscreenGL& operator=(const OffscreenGL&) = delete;

    // Desktop GL 3.3 core, or OpenGL ES 3.0 when `gles`. False with `error` set.
    bool Open(int width, int height, bool gles, std::string& error);
    const FrameTarget& target() const { return framebuffer_->target(); }
    // The framebuffer's RGBA pixels, rows from the bottom.
    std::vector<uint8_t> ReadPixels() const;

private:
    void* window_ = nullptr;
    void* context_ = nullptr;
    std::unique_ptr<OffscreenFramebuffer> framebuffer_;  // freed before the context
    bool sdl_ = false;
};

}  // namespace engine::platform
