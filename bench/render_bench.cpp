// Renderer costs: visibility queries, particle simulation, and whole frames of the fixture
// scene with many instanced boxes drawn offscreen (llvmpipe when there is no GPU).

#include "engine/core/component.h"
#include "engine/data/internal/yaml_scene_source.h"
#include "engine/platform/internal/gl.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/internal/render_fixture.h"
#include "engine/render/internal/render_system.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

using namespace engine;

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
    auto renderers = w.FindObjectsOfType<MeshRenderer>();
    for (auto _ : state) {
        int seen = 0;
        for (auto* r : renderers) seen += r->isVisible();
        benchmark::DoNotOptimize(seen);
    }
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

// A hidden window's context with an offscreen framebuffer, as the headless program has.
struct Offscreen {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    GLuint fbo = 0, color = 0, depth = 0;
    bool Open(int w, int h) {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        window = SDL_CreateWindow("bench", 0, 0, w, h, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (!window || !(context = SDL_GL_CreateContext(window))) return false;
        glGenFramebuffers(1, &fbo);
        glGenRenderbuffers(1, &color);
        glGenRenderbuffers(1, &depth);
        glBindRenderbuffer(GL_RENDERBUFFER, color);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
        glBindRenderbuffer(GL_RENDERBUFFER, depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth);
        return true;
    }
    ~Offscreen() {
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
};

void BM_FixtureFrame(benchmark::State& state) {
    const int w = 1280, h = 720;
    Offscreen gl;
    if (!gl.Open(w, h)) {
        state.SkipWithError("no GL context");
        return;
    }
    {
        World world;
        world.screen = {w, h};
        // The fixture's smoke is the game's effect.
        world.assets.SetLoader(MakeAssetLoader(LANDFALL_ASSETS_DIR, world.assets));
        BuildRenderFixture(world);
        AddBoxes(world, static_cast<int>(state.range(0)));
        world.Service<RenderSystem>().SetTarget({gl.fbo, w, h});
        for (auto _ : state) {
            world.Frame(1.0f / 60.0f);
            glFinish();
        }
        const auto& s = world.Service<RenderSystem>().stats();
        state.counters["draws"] = s.drawCalls;
        state.counters["instances"] = s.instances;
    }
}
BENCHMARK(BM_FixtureFrame)->Arg(0)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
