#include "engine/platform/internal/frame_pacer.h"

#include "engine/platform/internal/gl.h"

#include <cstddef>
#include <cstdint>

namespace engine::platform {

namespace {
// Long enough for any real frame on a software renderer; a fence that never signals (a lost
// context) must not hang the game, only stop pacing it.
constexpr uint64_t kWaitNs = 2'000'000'000ull;
}  // namespace

FramePacer::~FramePacer() { Reset(); }

void FramePacer::Reset() {
    for (void* f : fences_) glDeleteSync(static_cast<GLsync>(f));
    fences_.clear();
}

void FramePacer::EndFrame() {
    if (GLsync f = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0)) fences_.push_back(f);
    while (static_cast<int>(fences_.size()) > maxInFlight_) {
        auto oldest = static_cast<GLsync>(fences_.front());
        glClientWaitSync(oldest, GL_SYNC_FLUSH_COMMANDS_BIT, kWaitNs);
        glDeleteSync(oldest);
        fences_.pop_front();
    }
    // Without this the newest fence may sit in an unflushed batch for a whole frame.
    glFlush();
}

bool FramePacer::Finished(int age) const {
    int i = static_cast<int>(fences_.size()) - 1 - age;
    if (i < 0) return true;  // already waited for and dropped
    GLint status = GL_UNSIGNALED;
    glGetSynciv(static_cast<GLsync>(fences_[static_cast<size_t>(i)]), GL_SYNC_STATUS, 1, nullptr, &status);
    return status == GL_SIGNALED;
}

}  // namespace engine::platform
