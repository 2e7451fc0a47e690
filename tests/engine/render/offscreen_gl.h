#pragma once
// A GL context for render tests: a hidden window on SDL's offscreen driver (no display
// needed) and a framebuffer of the asked size to draw into and read back.

#include "engine/platform/internal/app.h"

#include <cstdint>
#include <string>
#include <vector>

namespace render_test {

struct Pixel {
    int r, g, b;
};

class OffscreenGL {
public:
    OffscreenGL() = default;
    ~OffscreenGL();
    OffscreenGL(const OffscreenGL&) = delete;
    OffscreenGL& operator=(const OffscreenGL&) = delete;

    // Desktop GL 3.3 core, or OpenGL ES 3.0 when `gles`. False with `error` set.
    bool Open(int width, int height, bool gles, std::string& error);
    engine::platform::FrameTarget target() const { return target_; }
    // Reads the framebuffer; rows from the bottom.
    void Read();
    // The pixel at a screen point (pixels from the bottom left) of the last Read.
    Pixel At(float x, float y) const;

private:
    void* window_ = nullptr;
    void* context_ = nullptr;
    unsigned color_ = 0, depth_ = 0;
    engine::platform::FrameTarget target_;
    std::vector<uint8_t> pixels_;
    bool sdl_ = false;
};

// Pixels of a PNG file (rows from the bottom, like GL); empty when it cannot be read.
struct PngImage {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    Pixel At(float x, float y) const;
};
PngImage ReadPng(const std::string& path);

}  // namespace render_test
