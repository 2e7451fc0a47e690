// Renderer costs: visibility queries, particle simulation, and whole frames of the fixture
// scene with many instanced boxes drawn offscreen (llvmpipe when there is no GPU).

#include "engine/core/component.h"
#include "engine/data/internal/yaml_scene_source.h"
#include "engine/platform/internal/gl.h"
#include "engine/platform/internal/offscreen_gl.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/internal/render_fixture.h"
#include "engine/render/internal/render_system.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

using namespace engine;

// Lays the boxes out in rows of 50 along x, from -25 to 24, with each further row 1 m deeper in z.
// Box 120 lands at x = 20 - 25 = -5 and z = 5 + 2 = 7. The 0.6 m size leaves gaps of 0.4 m, and
// all boxes share one size and colour.
void AddBoxes(World& w, int count) {
    for (int i = 0; i < count; ++i) {
        GameObject* o = w.CreateObject("Crate");
        o->transform().SetPosition({static_cast<float>(i % 50) - 25, 0.5f, 5 + static_cast<float>(i / 50)});
        auto* mr = o->AddComponent<MeshRenderer>();
        mr->size = Vec3(0.6f);
        mr->material.color = {0.4f, 0.35f, 0.3f, 1};
    }
}

void BM_VisibilityQueries(benchmark::State& state) {
    World w;
    BuildRenderFixture(w);
    AddBoxes(w, static_cast<int>(state.range(0)));
    // Collected once, outside the timing. The pointers stay usable because the loop neither
    // creates nor destroys objects.
    auto renderers = w.FindObjectsOfType<MeshRenderer>();
    for (auto _ : state) {
        int seen = 0;
        for (auto* r : renderers) seen += r->isVisible();
        benchmark::DoNotOptimize(seen);
    }
    // Counts every renderer found, including any the fixture has, so the reported rate is per
    // query and not per pass.
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(renderers.size()));
}
BENCHMARK(BM_VisibilityQueries)->Arg(1000);

void BM_ParticleFrame(benchmark::State& state) {
    World w;
    for (int i = 0; i < state.range(0); ++i) {
        auto* ps = w.CreateObject("Smoke")->AddComponent<ParticleSystem>();
        ps->effect = "smoke";
        ps->Emit(40);
    }
    for (int i = 0; i < 120; ++i) w.Frame(1.0f / 60.0f);  // reach a steady count
    for (auto _ : state) w.Frame(1.0f / 60.0f);
}
BENCHMARK(BM_ParticleFrame)->Arg(20);

void BM_FixtureFrame(benchmark::State& state) {
    const int w = 1280, h = 720;
    engine::platform::OffscreenGL gl;
    std::string error;
    // Without a GL context the benchmark is reported as skipped, and the return keeps the timed
    // loop from being entered.
    if (!gl.Open(w, h, false, error)) {
        state.SkipWithError(("no GL context: " + error).c_str());
        return;
    }
    {
        // The inner block destroys the world before gl goes out of scope, so the context still
        // exists while the world is torn down.
        World world;
        world.screen = {w, h};
        // The fixture's smoke is the game's effect.
        world.assets.SetLoader(MakeAssetLoader(LANDFALL_ASSETS_DIR, world.assets));
        BuildRenderFixture(world);
        AddBoxes(world, static_cast<int>(state.range(0)));
        world.Service<RenderSystem>().SetTarget(gl.target());
        for (auto _ : state) {
            world.Frame(1.0f / 60.0f);
            // Waits until GL has carried out its commands; otherwise the timing could cover little
            // more than queueing them.
            glFinish();
        }
        const auto& s = world.Service<RenderSystem>().stats();
        state.counters["draws"] = s.drawCalls;
        state.counters["instances"] = s.instances;
    }
}
// The run with 0 boxes times the fixture alone, a baseline for reading the cost of 1000 and 5000
// boxes.
BENCHMARK(BM_FixtureFrame)->Arg(0)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
