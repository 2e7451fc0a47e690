/*
 * Renders into renderbuffers instead of a visible window and reads the picture back.
 * OffscreenGL::Open brings up SDL video, a hidden window, a context and then the framebuffer;
 * ReadPixels copies out what was drawn, and the destructor undoes those steps in reverse. The GL
 * calls act on whichever context is current, so the one the framebuffer was made in must be
 * current for each of them.
 */
#include "engine/platform/internal/offscreen_gl.h"

#include "engine/platform/internal/gl.h"

#include <SDL.h>

#include <cstdlib>

namespace engine::platform {

// The names stay 0 until the first Resize, so an object that was never sized makes no GL call
// here.
OffscreenFramebuffer::~OffscreenFramebuffer() {
    if (color_) glDeleteRenderbuffers(1, &color_);
    if (depth_) glDeleteRenderbuffers(1, &depth_);
    if (target_.framebuffer) glDeleteFramebuffers(1, &target_.framebuffer);
}

void OffscreenFramebuffer::Resize(int width, int height) {
    if (!target_.framebuffer) {
        glGenFramebuffers(1, &target_.framebuffer);
        glGenRenderbuffers(1, &color_);
        glGenRenderbuffers(1, &depth_);
    }
    target_.width = width;
    target_.height = height;
    glBindRenderbuffer(GL_RENDERBUFFER, color_);
    // Replaces the storage under the same name, so the framebuffer id in target() survives a
    // resize.
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, target_.framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth_);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Const, yet it changes GL state: framebuffer 0 is bound afterwards, so Open has to bind the
// target again before drawing.
bool OffscreenFramebuffer::complete() const {
    glBindFramebuffer(GL_FRAMEBUFFER, target_.framebuffer);
    const bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return ok;
}

bool OffscreenGL::Open(int width, int height, bool gles, std::string& error) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);  // a caller's choice (x11 under Xvfb) wins
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("SDL video: ") + SDL_GetError();
        return false;
    }
    // Each step is recorded in a member once it succeeds, so after a failed Open the destructor
    // releases just what was made.
    sdl_ = true;
    // Attributes are global to SDL and read when the window and context are created; the reset
    // drops what an earlier context asked for.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, gles ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    auto* w = SDL_CreateWindow("offscreen", 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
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
    framebuffer_ = std::make_unique<OffscreenFramebuffer>();
    framebuffer_->Resize(width, height);
    if (!framebuffer_->complete()) {
        error = "framebuffer incomplete";
        return false;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, target().framebuffer);
    glViewport(0, 0, width, height);
    glClearColor(1, 0, 1, 1);  // magenta: anything left undrawn shows
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    return true;
}

OffscreenGL::~OffscreenGL() {
    // Explicit because members are destroyed after this body, when the context would already be
    // gone.
    framebuffer_.reset();
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(static_cast<SDL_Window*>(window_));
    if (sdl_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

std::vector<uint8_t> OffscreenGL::ReadPixels() const {
    const FrameTarget& t = target();
    std::vector<uint8_t> pixels(static_cast<size_t>(t.width) * t.height * 4, 0);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, t.framebuffer);
    // Rows must be packed tightly to fit the vector: 3 pixels take 12 bytes, which an alignment of
    // 8 set elsewhere would pad to 16.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, t.width, t.height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

}  // namespace engine::platform
