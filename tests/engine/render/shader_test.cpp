// Uniform locations a program keeps by the text's address: text changed at the same address
// must still find its own uniform.

#include "engine/platform/internal/gl.h"
#include "engine/render/internal/shader.h"
#include "tests/engine/render/offscreen_gl.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using namespace engine;

const char* kVertex = R"(
uniform vec2 uFirst;
uniform vec2 uSecond;
void main() { gl_Position = vec4(uFirst + uSecond * 2.0, 0.0, 1.0); }
)";
const char* kFragment = R"(
uniform vec4 uTint;
out vec4 fragColor;
void main() { fragColor = uTint; }
)";

// Named *Picture*: it needs a GL context (see tests/CMakeLists.txt).
TEST(ShaderPicture, UniformLocationsFollowTheTextNotItsAddress) {
    render_test::OffscreenGL gl;
    std::string error;
    ASSERT_TRUE(gl.Open(16, 16, false, error)) << error;
    ShaderProgram program;
    ASSERT_TRUE(program.Compile("test", kVertex, kFragment, false, error)) << error;
    const char* names[] = {"uFirst", "uSecond", "uTint", "uMissing"};
    char text[16];
    // The same buffer holds each name in turn, then each again: every answer is the driver's.
    for (int round = 0; round < 2; ++round)
        for (const char* name : names) {
            std::strcpy(text, name);
            EXPECT_EQ(program.Location(text), glGetUniformLocation(program.id(), name)) << name << ", round " << round;
            EXPECT_EQ(program.Location(name), glGetUniformLocation(program.id(), name)) << name << " as a literal";
        }
    EXPECT_NE(program.Location("uFirst"), program.Location("uSecond"));
}

}  // namespace
