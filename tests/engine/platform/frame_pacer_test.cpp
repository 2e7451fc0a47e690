// The bounded frame queue: whatever the swap does, when a frame ends no more than the allowed
// number of earlier frames is still unfinished on the GL context.

#include "engine/platform/internal/frame_pacer.h"
#include "engine/platform/internal/gl.h"
#include "engine/render/internal/render_fixture.h"
#include "engine/render/internal/render_system.h"
#include "tests/engine/render/offscreen_gl.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using namespace engine;

// Named *Picture*: it draws with GL (see tests/CMakeLists.txt).
TEST(FramePacerPicture, NoMoreThanTheAllowedFramesAreEverQueued) {
    render_test::OffscreenGL gl;
    std::string error;
    ASSERT_TRUE(gl.Open(640, 360, false, error)) << error;
    for (int allowed : {1, 2, 3}) {
        auto world = std::make_unique<World>();
        world->screen = {640, 360};
        BuildRenderFixture(*world);
        world->Service<RenderSystem>().SetTarget(gl.target());
        platform::FramePacer pacer(allowed);
        // Our own marks after each frame's commands, to check the pacer from outside.
        std::vector<GLsync> marks;
        for (int frame = 0; frame < 30; ++frame) {
            world->Frame(1.0f / 60.0f);
            marks.push_back(glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0));
            pacer.EndFrame();
            ASSERT_LE(pacer.inFlight(), allowed) << allowed << " allowed, frame " << frame;
            // Everything older than the allowed frames is done: the driver holds no backlog.
            for (int old = 0; old + allowed <= frame; ++old) {
                GLint status = GL_UNSIGNALED;
                glGetSynciv(marks[static_cast<size_t>(old)], GL_SYNC_STATUS, 1, nullptr, &status);
                ASSERT_EQ(status, GL_SIGNALED) << allowed << " allowed, frame " << old << " unfinished at " << frame;
            }
            EXPECT_TRUE(pacer.Finished(allowed));
        }
        for (GLsync m : marks) glDeleteSync(m);
        pacer.Reset();
        EXPECT_EQ(pacer.inFlight(), 0);
        world.reset();
    }
}

TEST(FramePacerPicture, AskingForNoFramesInFlightStillKeepsTheOneBeingDrawn) {
    render_test::OffscreenGL gl;
    std::string error;
    ASSERT_TRUE(gl.Open(64, 64, false, error)) << error;
    platform::FramePacer pacer(0);
    for (int i = 0; i < 3; ++i) pacer.EndFrame();
    EXPECT_EQ(pacer.inFlight(), 1);
}

}  // namespace
