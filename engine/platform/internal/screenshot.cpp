#include "engine/platform/internal/screenshot.h"

#include "engine/platform/internal/gl.h"

#include <SDL.h>
#include <stb/stb_image_write.h>

#include <vector>

namespace engine::platform {

bool WriteFramebufferPng(const FrameTarget& t, const std::string& path, std::string& error) {
    if (!SDL_GL_GetCurrentContext() || t.width <= 0 || t.height <= 0) {
        error = "screenshot " + path + ": nothing is rendered (no GL context)";
        return false;
    }
    std::vector<unsigned char> pixels(static_cast<size_t>(t.width) * t.height * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, t.framebuffer);
    if (t.framebuffer == 0) glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, t.width, t.height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // Opaque: what the player saw, whatever alpha the passes left behind.
    for (size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;
    // GL rows run bottom up; a PNG's run top down.
    stbi_flip_vertically_on_write(1);
    if (!stbi_write_png(path.c_str(), t.width, t.height, 4, pixels.data(), t.width * 4)) {
        error = "screenshot: cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace engine::platform
