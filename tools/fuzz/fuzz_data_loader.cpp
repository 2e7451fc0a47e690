// Feeds any bytes to the data loader as a scene, a template, an asset of every registered
// kind and a build list. The loader must never crash, and a refusal must always say why at
// the file's position; a scene it accepts must build and run a frame.

#include "engine/core/log.h"
#include "engine/data/internal/data_files.h"
#include "engine/data/internal/yaml_scene_source.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

engine::AssetRegistry& Assets() {
    static engine::AssetRegistry* assets = [] {
        auto* a = new engine::AssetRegistry();
        a->SetLoader(engine::MakeAssetLoader(std::string(LANDFALL_TEST_FIXTURES) + "/assets", *a));
        engine::log::SetSink([](engine::log::Level, std::string_view) {});
        return a;
    }();
    return *assets;
}

void CheckRefusal(const std::string& error) {
    if (error.empty()) {
        std::fprintf(stderr, "a file was refused without a message\n");
        std::abort();
    }
    if (error.rfind("fuzz.yaml:", 0) != 0 && error.find("needed by fuzz.yaml:") == std::string::npos) {
        std::fprintf(stderr, "a refusal does not name the file's position: %s\n", error.c_str());
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    engine::AssetRegistry& assets = Assets();
    std::string error;

    if (auto scene = engine::ParseScene(text, "fuzz.yaml", &assets, error)) {
        engine::World world;
        engine::BuildScene(*scene, world);
        world.Frame(1.0f / 60.0f);
    } else {
        CheckRefusal(error);
    }

    error.clear();
    engine::Template t;
    if (engine::ParseTemplate(text, "fuzz.yaml", "Fuzz", &assets, t, error)) {
        engine::World world;
        world.Instantiate(t, {0, 0, 0}, engine::Identity());
        world.Frame(1.0f / 60.0f);
    } else {
        CheckRefusal(error);
    }

    for (const engine::AssetType* type : engine::AllAssetTypes()) {
        error.clear();
        auto asset = type->create();
        if (!engine::ParseAsset(*type, text, "fuzz.yaml", "Fuzz", &assets, *asset, error)) CheckRefusal(error);
    }

    error.clear();
    std::vector<std::string> names;
    if (!engine::ParseBuildList(text, "fuzz.yaml", names, error)) CheckRefusal(error);
    return 0;
}
