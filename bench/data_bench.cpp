// Reading scene files, building them into a world, and the settings store's reads and
// synced writes.

#include "engine/core/component.h"
#include "engine/data/internal/data_files.h"
#include "engine/prefs/prefs.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <string>

namespace {

// Mixes the kinds of field a scene file can carry: numbers, a string, a vector, a reference to
// another object and a list. SoldierScene gives each one a value different from its default, for
// example health 80 instead of 100, so none can be skipped on load.
class DataBenchUnit : public engine::Component {
    COMPONENT(DataBenchUnit)
public:
    int health = 100;
    float speed = 3;
    std::string targetTag = "Enemy";
    engine::Vec3 aim{0};
    engine::Ref<engine::GameObject> leader;
    std::vector<float> spread;
};

}  // namespace

// These names are the keys SoldierScene writes under DataBenchUnit, so a renamed field has to
// change in both places.
REFLECT(DataBenchUnit, FIELDS(health, speed, targetTag, aim, leader, spread))

namespace {

// `n` soldiers, each with a gun child and a reference to the first soldier.
std::string SoldierScene(int n) {
    std::string s = "objects:\n";
    for (int i = 0; i < n; ++i) {
        std::string name = "Soldier" + std::to_string(i);
        // The indentation inside these literals is YAML structure: "children" must line up with
        // "components" to belong to the same soldier. Soldier i stands at x = i, and every leader,
        // Soldier0's included, is Soldier0. With its gun each soldier makes two objects, so n =
        // 100 describes 200.
        s += "  - name: " + name + "\n    tag: Enemy\n    transform: {position: [" + std::to_string(i) +
             ", 0, 3], rotation: [0, 90, 0]}\n    components:\n      - DataBenchUnit:\n          health: 80\n"
             "          speed: 2.5\n          targetTag: Player\n          aim: [1, 0, 0]\n"
             "          leader: \"@Soldier0\"\n          spread: [0.1, 0.2, 0.3]\n"
             "    children:\n      - name: Gun\n        transform: {position: [0.3, 1.2, 0.5]}\n";
    }
    return s;
}

void BM_ParseScene(benchmark::State& state) {
    // The text is made once outside the loop, so string building is not timed as parsing.
    std::string text = SoldierScene(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        std::string error;
        auto scene = engine::ParseScene(text, "bench.yaml", nullptr, error);
        benchmark::DoNotOptimize(scene);
        if (!scene) state.SkipWithError(error.c_str());
    }
    // Items are soldiers, not objects, so halve the time per item for the time per object.
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ParseScene)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_BuildScene(benchmark::State& state) {
    std::string error;
    // Parsing happens once, untimed; every iteration builds from this same parsed scene.
    auto scene = engine::ParseScene(SoldierScene(static_cast<int>(state.range(0))), "bench.yaml", nullptr, error);
    for (auto _ : state) {
        // A new world each time keeps objects from piling up between iterations. Its construction
        // and its teardown at the end of the body are therefore part of the measured time.
        engine::World world;
        engine::BuildScene(*scene, world);
        benchmark::DoNotOptimize(world.objects().size());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_BuildScene)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

// Owns a temporary directory and the store inside it for one benchmark run. The process id in the
// name keeps two bench processes running at once from sharing a database.
struct BenchStore {
    std::string dir = (std::filesystem::temp_directory_path() / ("data_bench_" + std::to_string(::getpid()))).string();
    std::shared_ptr<engine::PrefsStore> store;
    BenchStore() {
        std::filesystem::create_directories(dir);
        std::string error;
        store = engine::PrefsStore::Open(dir + "/prefs.db", error);
    }
    ~BenchStore() {
        // Members are destroyed only after this body, so without the reset the store would still
        // be held here while its directory is being deleted.
        store.reset();
        std::filesystem::remove_all(dir);
    }
};

void BM_PrefsSetInt(benchmark::State& state) {
    BenchStore b;
    int i = 0;
    // The value rises with each call (1, 2, 3 and so on), so no write repeats the value already
    // stored.
    for (auto _ : state) b.store->SetInt("Kills", ++i);
}
BENCHMARK(BM_PrefsSetInt)->Unit(benchmark::kMicrosecond);

void BM_PrefsGetString(benchmark::State& state) {
    BenchStore b;
    // Stored before the loop, so the timed reads look up a key that exists.
    b.store->SetString("Detail", "VHigh");
    for (auto _ : state) benchmark::DoNotOptimize(b.store->GetString("Detail"));
}
BENCHMARK(BM_PrefsGetString)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
