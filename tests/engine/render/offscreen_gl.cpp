#include "tests/engine/render/offscreen_gl.h"

#include "engine/math/math.h"
#include "engine/platform/internal/gl.h"

#include <SDL.h>
#include <stb/stb_image.h>

#include <cstdlib>

namespace render_test {

bool OffscreenGL::Open(int width, int height, bool gles, std::string& error) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);  // a caller's choice (x11 under Xvfb) wins
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("SDL video: ") + SDL_GetError();
        return false;
    }
    sdl_ = true;
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, gles ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    auto* w = SDL_CreateWindow("render test", 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!w) {
        error = std::string("window: ") + SDL_GetError();
        return false;
    }
    window_ = w;
    context_ = SDL_GL_CreateContext(w);
    if (!context_) {
        error = std::string("context: ") + SDL_GetError();
        return false;
    }
    glGenFramebuffers(1, &target_.framebuffer);
    glGenRenderbuffers(1, &color_);
    glGenRenderbuffers(1, &depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, color_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, target_.framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth_);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        error = "framebuffer incomplete";
        return false;
    }
    glViewport(0, 0, width, height);
    glClearColor(1, 0, 1, 1);  // magenta: anything left undrawn shows
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    target_.width = width;
    target_.height = height;
    return true;
}

OffscreenGL::~OffscreenGL() {
    if (context_) {
        glDeleteRenderbuffers(1, &color_);
        glDeleteRenderbuffers(1, &depth_);
        glDeleteFramebuffers(1, &target_.framebuffer);
        SDL_GL_DeleteContext(context_);
    }
    if (window_) SDL_DestroyWindow(static_cast<SDL_Window*>(window_));
    if (sdl_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void OffscreenGL::Read() {
    pixels_.assign(static_cast<size_t>(target_.width) * target_.height * 4, 0);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, target_.framebuffer);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, target_.width, target_.height, GL_RGBA, GL_UNSIGNED_BYTE, pixels_.data());
}

namespace {
Pixel Sample(const std::vector<uint8_t>& rgba, int w, int h, float x, float y) {
    int px = engine::Clamp(static_cast<int>(x), 0, w - 1), py = engine::Clamp(static_cast<int>(y), 0, h - 1);
    const uint8_t* p = &rgba[(static_cast<size_t>(py) * w + px) * 4];
    return {p[0], p[1], p[2]};
}
}  // namespace

Pixel OffscreenGL::At(float x, float y) const { return Sample(pixels_, target_.width, target_.height, x, y); }

Pixel PngImage::At(float x, float y) const { return Sample(rgba, width, height, x, y); }

PngImage ReadPng(const std::string& path) {
    PngImage img;
    int n = 0;
    stbi_set_flip_vertically_on_load(1);
    unsigned char* data = stbi_load(path.c_str(), &img.width, &img.height, &n, 4);
    stbi_set_flip_vertically_on_load(0);
    if (!data) return {};
    img.rgba.assign(data, data + static_cast<size_t>(img.width) * img.height * 4);
    stbi_image_free(data);
    return img;
}

}  // namespace render_test
