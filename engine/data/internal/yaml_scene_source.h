#pragma once
// Where scenes, templates and assets come from at run time: the files under the assets
// folder (assets/scenes/<Name>.yaml, assets/templates/<Name>.yaml, assets/<folder>/<Name>.yaml
// for each registered asset kind), or a scene file given by its path.

#include "engine/data/internal/data_files.h"

#include <functional>
#include <string>

namespace engine {

// The assets folder: $LANDFALL_ASSETS when set, else the one this program was built with.
std::string AssetsRoot();

// A step run on the loading thread once a scene file is read and checked (a navigation bake,
// say). What it returns, if anything, runs on the main thread right after the scene's objects
// are created. A step that sets `error` refuses the scene. Register from a static initialiser.
using ScenePrepareStep =
    std::function<std::function<void(World&)>(const SceneData& scene, std::string& error)>;
bool AddScenePrepareStep(ScenePrepareStep step);

class YamlSceneSource final : public SceneSource {
public:
    // `assets` resolves the references the scenes make; it must outlive the source.
    YamlSceneSource(std::string assetsRoot, AssetRegistry& assets)
        : root_(std::move(assetsRoot)), assets_(assets) {}

    // A name ending in ".yaml" is a path to a scene file (its scene is named after the file);
    // anything else is a scene of assets/scenes.
    std::shared_ptr<PreparedScene> Prepare(const std::string& nameOrPath, std::string& error,
                                           std::atomic<float>& progress) override;
    bool Build(const PreparedScene& scene, World& world, std::string& error) override;

private:
    std::string root_;
    AssetRegistry& assets_;
};

// The loader for AssetRegistry::SetLoader: templates from <root>/templates, other kinds from
// their registered folders. A template may refer to itself through other templates.
AssetRegistry::Loader MakeAssetLoader(std::string assetsRoot, AssetRegistry& assets);

// Reads <root>/build.yaml, checking that every scene it names has its file.
bool ReadBuildList(const std::string& assetsRoot, std::vector<std::string>& names, std::string& error);

}  // namespace engine
