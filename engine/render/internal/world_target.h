#pragma once
// Where the 3D world is drawn in a frame: the frame target itself at full scale; below it an
// offscreen colour and depth buffer of the scaled size, which End scales up into the frame
// target with linear filtering once every camera is drawn. The GUI then draws on the frame
// target at its full size, so a lower scale costs the world's pixels and never the text's.
// Made, resized and freed with a GL context current; internal to engine/render.

#include "engine/platform/internal/app.h"

#include <memory>

namespace engine {

namespace platform {
class OffscreenFramebuffer;
}

class WorldTarget {
public:
    // Percentages the scale is held to: below the least the world would be a smear.
    static constexpr int kMinPercent = 25, kMaxPercent = 100;

    WorldTarget();
    ~WorldTarget();
    WorldTarget(const WorldTarget&) = delete;
    WorldTarget& operator=(const WorldTarget&) = delete;

    // The size of the world's picture for a frame of `width` x `height` at `percent`, each
    // side rounded and at least one pixel; the frame's own size at 100.
    static void ScaledSize(int width, int height, int percent, int& outWidth, int& outHeight);

    // The target to draw the world into this frame, bound with its full viewport. Below full
    // scale it is cleared with the current clear colour, as the frame target was, so that
    // what no camera covers looks the same at every scale.
    platform::FrameTarget Begin(const platform::FrameTarget& frame, int percent);
    // Scales the world's picture into `frame` when it was drawn apart, then leaves `frame`
    // bound with its full viewport and the scissor test off.
    void End(const platform::FrameTarget& frame);
    // The target of the last Begin (the frame target itself at full scale).
    const platform::FrameTarget& current() const { return current_; }

private:
    std::unique_ptr<platform::OffscreenFramebuffer> buffer_;
    platform::FrameTarget current_;
};

}  // namespace engine
