// Particles past their fill budget are thinned: fewer drawn, the rest denser, so that the
// smoke looks as thick as before. A wall of smoke close in front of the fixture's camera is
// drawn with no budget and with a small one, at the same moment.

#include "engine/data/internal/yaml_scene_source.h"
#include "engine/render/camera.h"
#include "engine/render/internal/render_fixture.h"
#include "engine/render/internal/render_system.h"
#include "engine/render/particle_system.h"
#include "tests/engine/render/offscreen_gl.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using namespace engine;

constexpr int kWidth = 320, kHeight = 180;

// Named *Picture*: it draws with GL (see tests/CMakeLists.txt).
TEST(ParticleBudgetPicture, ThinnedSmokeDrawsFewerParticlesAndLooksAsThick) {
    render_test::OffscreenGL gl;
    std::string error;
    ASSERT_TRUE(gl.Open(kWidth, kHeight, false, error)) << error;
    World world;
    world.assets.SetLoader(MakeAssetLoader(LANDFALL_ASSETS_DIR, world.assets));
    world.screen = {kWidth, kHeight};
    BuildRenderFixture(world);
    Camera* cam = Camera::main();
    Vec3 eye = cam->transform().position(), ahead = cam->transform().forward();
    std::vector<ParticleSystem*> smoke;
    for (int i = 0; i < 5; ++i) {
        GameObject* o = world.CreateObject("Smoke");
        o->transform().SetPosition(eye + ahead * (6.0f + static_cast<float>(i)) +
                                   cam->transform().right() * (static_cast<float>(i) - 2.0f) * 1.5f);
        auto* ps = o->AddComponent<ParticleSystem>();
        ps->effect = "smoke";
        smoke.push_back(ps);
    }
    auto& rs = world.Service<RenderSystem>();
    rs.SetTarget(gl.target());
    for (int i = 0; i < 180; ++i) world.Frame(1.0f / 60.0f);  // three seconds of smoke

    auto picture = [&](float budget) {
        rs.SetParticleFillBudget(budget);
        world.Frame(0);  // no time passes: the same particles both times
        gl.Read();
        std::vector<render_test::Pixel> px;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) px.push_back(gl.At(static_cast<float>(x), static_cast<float>(y)));
        return px;
    };
    std::vector<render_test::Pixel> full = picture(1e9f);
    RenderSystem::Stats all = rs.stats();
    std::vector<render_test::Pixel> thin = picture(1);
    RenderSystem::Stats thinned = rs.stats();

    EXPECT_EQ(all.particlesThinned, 0);
    ASSERT_GT(all.particleFill, 2) << all.particles << " particles; the smoke is too thin to need thinning: the test shows nothing";
    EXPECT_GT(thinned.particlesThinned, 0);
    EXPECT_LT(thinned.particlesThinned, thinned.particles) << "some smoke is always kept";

    for (ParticleSystem* ps : smoke) ps->gameObject().SetActive(false);
    std::vector<render_test::Pixel> none = picture(1e9f);

    // What the smoke changes in the picture, summed over it, with and without thinning: the
    // thinned smoke changes it as much, within a tenth.
    double byFull = 0, byThin = 0;
    for (size_t i = 0; i < full.size(); ++i) {
        auto sum = [](const render_test::Pixel& p) { return static_cast<double>(p.r + p.g + p.b); };
        byFull += sum(full[i]) - sum(none[i]);
        byThin += sum(thin[i]) - sum(none[i]);
    }
    ASSERT_GT(std::abs(byFull), 0) << all.particleFill << " screens, " << thinned.particlesThinned << " of " << thinned.particles << " left out";
    EXPECT_NEAR(byThin / byFull, 1, 0.1) << all.particleFill << " screens, " << thinned.particlesThinned << " of " << thinned.particles << " left out";
}

}  // namespace
