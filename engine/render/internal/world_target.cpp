#include "engine/render/internal/world_target.h"

#include "engine/platform/internal/gl.h"
#include "engine/platform/internal/offscreen_gl.h"

#include <algorithm>
#include <cmath>

namespace engine {

WorldTarget::WorldTarget() = default;
WorldTarget::~WorldTarget() = default;

void WorldTarget::ScaledSize(int width, int height, int percent, int& outWidth, int& outHeight) {
    percent = std::clamp(percent, kMinPercent, kMaxPercent);
    const double s = percent / 100.0;
    outWidth = percent == kMaxPercent ? width : std::max(1, static_cast<int>(std::lround(width * s)));
    outHeight = percent == kMaxPercent ? height : std::max(1, static_cast<int>(std::lround(height * s)));
}

platform::FrameTarget WorldTarget::Begin(const platform::FrameTarget& frame, int percent) {
    int w = 0, h = 0;
    ScaledSize(frame.width, frame.height, percent, w, h);
    if (w == frame.width && h == frame.height) {
        // Full scale draws straight into the frame, exactly as without a scale; the buffer
        // is let go so that a player who went back to 100 % does not keep paying for it.
        buffer_.reset();
        current_ = frame;
        glBindFramebuffer(GL_FRAMEBUFFER, frame.framebuffer);
        return current_;
    }
    if (!buffer_) buffer_ = std::make_unique<platform::OffscreenFramebuffer>();
    if (buffer_->target().width != w || buffer_->target().height != h) buffer_->Resize(w, h);
    current_ = buffer_->target();
    glBindFramebuffer(GL_FRAMEBUFFER, current_.framebuffer);
    glViewport(0, 0, w, h);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    return current_;
}

void WorldTarget::End(const platform::FrameTarget& frame) {
    glDisable(GL_SCISSOR_TEST);
    if (current_.framebuffer != frame.framebuffer || current_.width != frame.width || current_.height != frame.height) {
        // A blit with linear filtering is core in GL 3.3 and GLES 3.0 alike (single-sampled
        // buffers on both sides: the program asks for no multisampled window).
        glBindFramebuffer(GL_READ_FRAMEBUFFER, current_.framebuffer);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, frame.framebuffer);
        glBlitFramebuffer(0, 0, current_.width, current_.height, 0, 0, frame.width, frame.height, GL_COLOR_BUFFER_BIT,
                          GL_LINEAR);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, frame.framebuffer);
    glViewport(0, 0, frame.width, frame.height);
}

}  // namespace engine
