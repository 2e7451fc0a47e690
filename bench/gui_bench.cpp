// The GUI's CPU side: one frame of a HUD-sized interface (passes, layout, presses, triangles),
// and text measurement.

#include "engine/core/component.h"
#include "engine/gui/internal/gui_system.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// Draws a fixed mix of directly placed and automatically laid out controls, so that both ways of
// positioning are exercised in each pass.
class GuiBenchHud : public engine::Component {
    COMPONENT(GuiBenchHud)
public:
    void OnGUI() override {
        using engine::GUI;
        using engine::GUILayout;
        const float W = 1920, H = 1080;
        GUI::depth = 1;
        // With H = 1080 the boxes start at x = 108, 128 and so on up to 328, each 90 wide, so
        // neighbours overlap by 70 and are drawn over one another.
        for (int i = 0; i < 12; ++i) GUI::Box({H / 10 + i * 20.0f, 0, H / 12, H / 12}, "");
        GUI::Button({W - W / 5, 0, W / 5, 79}, "7 / \xE2\x88\x9E");
        // Stacks upwards from y = 864 to y = 174; a step of 230 with a height of 192 leaves gaps
        // of 38.
        for (int i = 0; i < 4; ++i) GUI::Button({1704, 864 - i * 230.0f, 192, 192}, "");
        // The layout calls up to EndArea are placed inside this rectangle. Begin and End calls
        // must stay paired and nested, with the horizontal group closed before the area.
        GUILayout::BeginArea({W / 3, H / 4, W / 3, H / 1.25f});
        for (int i = 0; i < 3; ++i) {
            GUILayout::Button("Continue", GUILayout::Height(140));
            GUILayout::Space(H / 20);
        }
        GUILayout::BeginHorizontal();
        for (int i = 0; i < 5; ++i) GUILayout::Button("Med", GUILayout::Height(40));
        GUILayout::EndHorizontal();
        // The slider keeps no value of its own here: the result is stored in the component and
        // handed back in the next call, so it lasts across passes and frames.
        value = GUILayout::HorizontalSlider(value, 40, 480, GUILayout::Height(18));
        GUILayout::EndArea();
        GUI::Label({W / 4, H / 4, W / 2, H / 2}, "Private John Miller\n1911 - 1944");
    }
    float value = 240;
};

}  // namespace

REFLECT(GuiBenchHud)

namespace {

// Shared body of the two frame benchmarks, which differ only in the geometry flag; the gap between
// their times is therefore the cost of building triangles.
void RunFrames(benchmark::State& state, bool geometry) {
    engine::World world;
    // Matches the W and H that the HUD lays itself out for.
    world.screen = {1920, 1080};
    auto& gui = world.Service<engine::GuiSystem>();
    gui.SetBuildGeometry(geometry);
    for (int i = 0; i < 4; ++i) world.CreateObject("Hud")->AddComponent<GuiBenchHud>();
    world.Frame(1.0f / 60);
    size_t triangles = 0;
    for (auto _ : state) {
        world.Frame(1.0f / 60);
        // Cleared each frame, so the counter reports the triangles of the last frame, not a sum
        // over all iterations. Three indices make one triangle.
        triangles = 0;
        for (auto& p : gui.passes()) triangles += p.geometry.indices.size() / 3;
    }
    state.counters["triangles"] = static_cast<double>(triangles);
}

void BM_GuiFrameLayoutOnly(benchmark::State& state) { RunFrames(state, false); }
void BM_GuiFrameWithTriangles(benchmark::State& state) { RunFrames(state, true); }
BENCHMARK(BM_GuiFrameLayoutOnly)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GuiFrameWithTriangles)->Unit(benchmark::kMicrosecond);

// A mission-sized scene: thousands of components, few of which draw anything.
void BM_GuiFrameManyQuietComponents(benchmark::State& state) {
    engine::World world;
    auto& gui = world.Service<engine::GuiSystem>();
    (void)gui;
    // These objects have no OnGUI of their own, so they add only the cost of being passed over.
    // Just one HUD draws here, against four in RunFrames, so the two times do not compare
    // directly.
    for (int i = 0; i < 2000; ++i) world.CreateObject("Prop");  // each has its Transform
    world.CreateObject("Hud")->AddComponent<GuiBenchHud>();
    world.Frame(1.0f / 60);
    for (auto _ : state) world.Frame(1.0f / 60);
}
BENCHMARK(BM_GuiFrameManyQuietComponents)->Unit(benchmark::kMicrosecond);

void BM_MeasureText(benchmark::State& state) {
    std::string text = "Earned for landing on the beach and reaching the seawall alive";
    for (auto _ : state) benchmark::DoNotOptimize(engine::MeasureText(text, 26));
}
BENCHMARK(BM_MeasureText);

}  // namespace

BENCHMARK_MAIN();
