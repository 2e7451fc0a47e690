// Per-frame cost of the object model: hook dispatch and running routines.

#include "engine/core/component.h"

#include <benchmark/benchmark.h>

namespace {

// Holds the cheapest useful per-frame hook: a single addition, so a frame over many of these costs
// mostly the dispatch of Update rather than the work done in it.
class BenchSpinner : public engine::Component {
    COMPONENT(BenchSpinner)
public:
    float angle = 0;
    void Update() override { angle += engine::Time::deltaTime(); }
};

// Offers two endless routines for the two ends of the scheduling cost: Loop has to be resumed
// every frame, while Sleeps stays suspended for nearly all of them.
class BenchWaiter : public engine::Component {
    COMPONENT(BenchWaiter)
public:
    int ticks = 0;
    engine::Routine Loop() {
        for (;;) {
            ++ticks;
            co_await engine::NextFrame();
        }
    }
    engine::Routine Sleeps() {
        // At the 1/60 s step used below, 1000 s is about 60,000 frames, so a typical frame finds
        // these routines still waiting.
        for (;;) co_await engine::WaitSeconds(1000);
    }
};

}  // namespace

REFLECT(BenchSpinner)
REFLECT(BenchWaiter)

namespace {

void BM_FrameWithUpdatingComponents(benchmark::State& state) {
    engine::World world;
    for (int i = 0; i < state.range(0); ++i) world.CreateObject("o")->AddComponent<BenchSpinner>();
    // One frame runs before the timed loop, so whatever the first frame does only once for new
    // components stays out of the result.
    world.Frame(1.0f / 60);
    for (auto _ : state) world.Frame(1.0f / 60);
    // Items are component updates: with Arg(10000), one iteration counts as 10,000 items.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FrameWithUpdatingComponents)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_FrameWithRoutinesResumingEveryFrame(benchmark::State& state) {
    engine::World world;
    for (int i = 0; i < state.range(0); ++i) {
        auto* w = world.CreateObject("o")->AddComponent<BenchWaiter>();
        w->StartCoroutine(w->Loop());
    }
    world.Frame(1.0f / 60);
    for (auto _ : state) world.Frame(1.0f / 60);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FrameWithRoutinesResumingEveryFrame)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_FrameWithRoutinesWaiting(benchmark::State& state) {
    engine::World world;
    for (int i = 0; i < state.range(0); ++i) {
        auto* w = world.CreateObject("o")->AddComponent<BenchWaiter>();
        w->StartCoroutine(w->Sleeps());
    }
    world.Frame(1.0f / 60);
    for (auto _ : state) world.Frame(1.0f / 60);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FrameWithRoutinesWaiting)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_InstantiateAndDestroyTree(benchmark::State& state) {
    engine::World world;
    auto* root = world.CreateObject("root");
    for (int i = 0; i < 20; ++i) world.CreateObject("child", &root->transform())->AddComponent<BenchSpinner>();
    // The template is switched off once, before timing. Each iteration then copies the root with
    // its 20 children, 21 objects in all.
    root->SetActive(false);
    for (auto _ : state) {
        auto* copy = world.Instantiate(*root);
        world.Destroy(copy);
        // No Frame runs in this loop, so pending destruction is flushed by hand, and its cost is
        // counted in the same iteration as the copy it belongs to.
        world.FlushDestruction();
    }
}
BENCHMARK(BM_InstantiateAndDestroyTree)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
