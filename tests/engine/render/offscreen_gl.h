#pragma once
// A GL context for render tests (the engine's offscreen one) whose pixels are read back, and
// PNG files read for comparison.

#include "engine/platform/internal/offscreen_gl.h"

#include <cstdint>
#include <string>
#include <vector>

namespace render_test {

struct Pixel {
    int r, g, b;
};

// The engine's offscreen context, with its pixels read back for probing.
class OffscreenGL {
public:
    bool Open(int width, int height, bool gles, std::string& error) { return gl_.Open(width, height, gles, error); }
    engine::platform::FrameTarget target() const { return gl_.target(); }
    // Reads the framebuffer; rows from the bottom.
    void Read() { pixels_ = gl_.ReadPixels(); }
    // The pixel at a screen point (pixels from the bottom left) of the last Read.
    Pixel At(float x, float y) const;

private:
    engine::platform::OffscreenGL gl_;
    std::vector<uint8_t> pixels_;
};

// Pixels of a PNG file (rows from the bottom, like GL); empty when it cannot be read.
struct PngImage {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    Pixel At(float x, float y) const;
};
PngImage ReadPng(const std::string& path);

}  // namespace render_test
