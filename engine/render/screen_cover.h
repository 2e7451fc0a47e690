#pragma once
// Something drawn over the whole frame after the world (a GUI's opaque black screen: a fade
// at its darkest, a loading screen) hides every camera's picture. Saying so for a frame, no
// later than LateUpdate, spares the renderer the work: that frame's render step draws no
// camera and clears the frame to black, which is what the cover shows through. Particles,
// visibility and LOD selection go on as on any frame, so the first frame drawn again is the
// one it would have been.

namespace engine {

class World;

class ScreenCover {
public:
    // For the frame being built only; the next frame is drawn unless said again.
    static void CoverThisFrame(World& world);
};

}  // namespace engine
