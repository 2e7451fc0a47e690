#pragma once
// Keeps the GL command queue short. A swap that nothing throttles (SDL's offscreen driver, a
// swap interval of 0, an offscreen framebuffer headless) returns at once, and the driver queues
// whole frames behind it: memory grows with every frame the CPU gets ahead. A fence at the end
// of each frame, waited for at the end of the next, lets at most `maxInFlight` frames be queued.
// With a throttling swap the fences are already signalled and cost nothing.

#include <deque>

namespace engine::platform {

class FramePacer {
public:
    explicit FramePacer(int maxInFlight = 1) : maxInFlight_(maxInFlight < 1 ? 1 : maxInFlight) {}
    ~FramePacer();
    FramePacer(const FramePacer&) = delete;
    FramePacer& operator=(const FramePacer&) = delete;

    // Call with the frame's context current, after its last command (or swap): fences this
    // frame and waits until no more than `maxInFlight` fenced frames are unfinished.
    void EndFrame();
    // Fenced frames the GPU may still be working on (at most `maxInFlight` after EndFrame).
    int inFlight() const { return static_cast<int>(fences_.size()); }
    // Whether the fence of the frame `age` frames back (0: the last) has signalled.
    bool Finished(int age) const;
    // Drops the fences without waiting, before the context goes away.
    void Reset();

private:
    int maxInFlight_;
    std::deque<void*> fences_;  // GLsync, oldest first
};

}  // namespace engine::platform
