// Joins the data loader to the program: scenes from YAML files, the build list from
// assets/build.yaml, and templates and assets loaded by name when first asked for.

#include "engine/data/internal/yaml_scene_source.h"
#include "engine/platform/internal/app.h"

namespace engine {
namespace {

bool StartData(platform::App& app, std::string& error) {
    World& world = app.world();
    std::string root = AssetsRoot();
    std::vector<std::string> build;
    if (!ReadBuildList(root, build, error)) return false;
    world.scenes.SetBuildList(std::move(build));
    world.assets.SetLoader(MakeAssetLoader(root, world.assets));
    world.scenes.SetSource(std::make_shared<YamlSceneSource>(root, world.assets));
    return true;
}

void StopData(platform::App& app) {
    World& world = app.world();
    world.scenes.SetSource(nullptr);
    world.assets.SetLoader(nullptr);
}

[[maybe_unused]] const bool gRegistered = platform::RegisterModule({"data", 10, StartData, StopData, true});

}  // namespace
}  // namespace engine
