// Culling drops only what cannot be seen: the fixture, with crowds of objects all round the
// camera, draws the same picture with culling on as with it off, from every direction, while
// drawing fewer instances. Draw order (near batches first, the sky after the opaque meshes)
// is covered too: it must never change a pixel either.

#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/internal/render_fixture.h"
#include "engine/render/internal/render_system.h"
#include "tests/engine/render/offscreen_gl.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace engine;

constexpr int kWidth = 320, kHeight = 180;

// Boxes and spheres on a ring round the camera at several heights and distances (some beyond
// the far plane), so that every side of the view volume has objects just in and just out.
void AddCrowd(World& w) {
    for (int i = 0; i < 72; ++i) {
        float a = static_cast<float>(i) * 5 * kDeg2Rad;
        for (float r : {4.0f, 15.0f, 60.0f, 140.0f}) {
            GameObject* o = w.CreateObject("Crowd");
            o->transform().SetPosition({std::sin(a) * r, 1 + static_cast<float>(i % 4) * 3, -10 + std::cos(a) * r});
            auto* mr = o->AddComponent<MeshRenderer>();
            mr->mesh = i % 2 ? PrimitiveType::Box : PrimitiveType::Sphere;
            mr->size = Vec3(0.5f + r * 0.02f);
            mr->material.color = {0.2f + static_cast<float>(i % 5) * 0.15f, 0.4f, 0.7f - static_cast<float>(i % 3) * 0.2f, 1};
        }
    }
}

struct View {
    const char* name;
    Vec3 euler;
};

// Named *Picture*: it draws with GL (see tests/CMakeLists.txt).
class CullingPicture : public ::testing::TestWithParam<View> {};

TEST_P(CullingPicture, DrawsTheSamePictureAsDrawingEverything) {
    render_test::OffscreenGL gl;
    std::string error;
    ASSERT_TRUE(gl.Open(kWidth, kHeight, false, error)) << error;
    World world;
    world.screen = {kWidth, kHeight};
    BuildRenderFixture(world);
    AddCrowd(world);
    Camera::main()->farClipPlane = 120;
    Camera::main()->transform().SetEulerAngles(GetParam().euler);
    auto& rs = world.Service<RenderSystem>();
    rs.SetTarget(gl.target());

    auto picture = [&](bool culling) {
        rs.SetCulling(culling);
        world.Frame(0);  // no time passes: particles and water stand still between the two
        gl.Read();
        std::vector<render_test::Pixel> px;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) px.push_back(gl.At(static_cast<float>(x), static_cast<float>(y)));
        return std::pair{px, rs.stats().instances};
    };
    world.Frame(1.0f / 60.0f);
    auto [culled, drawnCulled] = picture(true);
    auto [everything, drawnAll] = picture(false);
    EXPECT_LT(drawnCulled, drawnAll) << "nothing was culled: the test shows nothing";
    int differ = 0;
    for (size_t i = 0; i < culled.size(); ++i) {
        const auto &a = culled[i], &b = everything[i];
        differ += std::abs(a.r - b.r) > 2 || std::abs(a.g - b.g) > 2 || std::abs(a.b - b.b) > 2;
    }
    EXPECT_EQ(differ, 0) << GetParam().name << ": pixels that culling changed";
}

INSTANTIATE_TEST_SUITE_P(Views, CullingPicture,
                         ::testing::Values(View{"ahead", {12, 0, 0}}, View{"right", {5, 90, 0}},
                                           View{"behind", {0, 180, 0}}, View{"left", {-20, 270, 0}},
                                           View{"up", {-70, 30, 0}}),
                         [](const auto& v) { return std::string(v.param.name); });

}  // namespace
