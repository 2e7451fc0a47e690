/*
 * Looks up single pixels by screen point, in a frame read back from GL or a decoded PNG; both are
 * bottom-up RGBA rows, so one lookup serves them.
 */
#include "tests/engine/render/offscreen_gl.h"

#include "engine/math/math.h"

#include <stb/stb_image.h>

namespace render_test {

namespace {
Pixel Sample(const std::vector<uint8_t>& rgba, int w, int h, float x, float y) {
    // Clamping makes x = w give the last column. The image must hold at least one pixel.
    int px = engine::Clamp(static_cast<int>(x), 0, w - 1), py = engine::Clamp(static_cast<int>(y), 0, h - 1);
    const uint8_t* p = &rgba[(static_cast<size_t>(py) * w + px) * 4];
    return {p[0], p[1], p[2]};
}
}  // namespace

Pixel OffscreenGL::At(float x, float y) const { return Sample(pixels_, target().width, target().height, x, y); }

Pixel PngImage::At(float x, float y) const { return Sample(rgba, width, height, x, y); }

PngImage ReadPng(const std::string& path) {
    PngImage img;
    int n = 0;
    // The flip is a global stb setting, so it is put back for other loads.
    stbi_set_flip_vertically_on_load(1);
    unsigned char* data = stbi_load(path.c_str(), &img.width, &img.height, &n, 4);
    stbi_set_flip_vertically_on_load(0);
    if (!data) return {};
    img.rgba.assign(data, data + static_cast<size_t>(img.width) * img.height * 4);
    stbi_image_free(data);
    return img;
}

}  // namespace render_test
