// The cost of the player in a frame: the touch handling and walking of its physics steps and
// the HUD's GUI pass, with a thumb on the stick and one dragging the view; and the HUD pass
// alone with the weapon picker open.

#include "game/player/player_controller.h"

#include "engine/data/internal/yaml_scene_source.h"
#include "engine/gui/internal/gui_system.h"
#include "engine/input/internal/input_system.h"
#include "engine/physics/physics.h"

#include <benchmark/benchmark.h>

namespace {

using namespace engine;

struct PlayerScene {
    World world;
    InputSystem* input = nullptr;
    PlayerController* player = nullptr;

    PlayerScene() {
        world.screen = {1920, 1080};
        world.assets.SetLoader(MakeAssetLoader(AssetsRoot(), world.assets));
        world.MakeCurrent();
        input = &world.Service<InputSystem>();
        world.Service<GuiSystem>();
        {
            // The batch closes at the end of this block, so the player is already marked as
            // spawned by then and before the first frame runs.
            World::Batch batch(world);
            GameObject* floor = world.CreateObject("Floor");
            // A box 1 m thick centred at -0.5 has its top face at y = 0.
            floor->transform().SetPosition({0, -0.5f, 0});
            floor->AddComponent<BoxCollider>()->size = {400, 1, 400};
            GameObject* p = world.Instantiate(*world.assets.Get<Template>("Player"), {0, 0.95f, 0}, Identity());
            player = p->GetComponent<PlayerController>();
            player->spawned = true;
        }
        world.Frame(1.0f / 60);
    }
    // Only queues the event; the benchmark must call Frame afterwards. The finger number ties
    // later Move events to the Down that began the touch.
    void Touch(InputEvent::Type type, int finger, Vec2 at) {
        InputEvent e;
        e.type = type;
        e.finger = finger;
        e.position = at;
        input->Push(e);
    }
};

void BM_PlayerFrameWalkingAndLooking(benchmark::State& state) {
    PlayerScene s;
    // One finger lands in the left half of the 1920-wide screen and the other in the right half.
    // The Down events get a frame of their own before timing starts, so the loop measures touches
    // already held.
    s.Touch(InputEvent::Type::Down, 1, {400, 300});
    s.Touch(InputEvent::Type::Down, 2, {1400, 500});
    s.world.Frame(1.0f / 60);
    float t = 0;
    for (auto _ : state) {
        t += 1;
        // The thumb sways between x = 340 and 460 but stays 100 below or above its starting y of
        // 300, so its offset never falls to zero. One sway takes about 126 frames; the other
        // finger's takes about 209.
        s.Touch(InputEvent::Type::Move, 1, {400 + 60 * std::sin(t * 0.05f), 400});
        s.Touch(InputEvent::Type::Move, 2, {1400 + 100 * std::sin(t * 0.03f), 500});
        s.world.Frame(1.0f / 60);
    }
    benchmark::DoNotOptimize(s.player->xAngle);
}
BENCHMARK(BM_PlayerFrameWalkingAndLooking)->Unit(benchmark::kMicrosecond);

void BM_HudPassWithPickerOpen(benchmark::State& state) {
    PlayerScene s;
    // Set directly instead of through a touch. The loop then calls the GUI pass alone, with no
    // world frame in the timing.
    s.player->changingWeapons = true;
    auto& gui = s.world.Service<GuiSystem>();
    for (auto _ : state) gui.Gui(s.world);
    benchmark::DoNotOptimize(gui.passes().size());
}
BENCHMARK(BM_HudPassWithPickerOpen)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
