#pragma once
// Reading the data files: scenes, templates, assets and the build list. Every function here
// touches no world, so scenes and templates can be read on a loading thread; a refused file
// gives one message `file:line:column: field path: expected X, found Y`. The format is
// described in docs/data-files.md.

#include "engine/core/component.h"

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// A scene file read and checked: its objects, outside any world, with their references
// pointing at each other. BuildScene copies them into a world.
class SceneData final : public PreparedScene {
public:
    std::vector<std::shared_ptr<GameObject>> objects;  // every object, in file order
    std::vector<GameObject*> roots;                    // the top-level ones
    // Work done on the loading thread that finishes on the main thread once the objects
    // exist (see AddScenePrepareStep).
    std::vector<std::function<void(World&)>> afterBuild;
};

// `assets` resolves `template:Name` and `kind:Name`; it may be null when the text has none.
// `progress`, when given, moves from 0 to 0.8 as the objects are read.
std::shared_ptr<SceneData> ParseScene(std::string_view text, const std::string& file,
                                      AssetRegistry* assets, std::string& error,
                                      std::atomic<float>* progress = nullptr);
// Fills `out` (root, objects, name) from a template file; the root is named `name` unless
// the file names it.
bool ParseTemplate(std::string_view text, const std::string& file, const std::string& name,
                   AssetRegistry* assets, Template& out, std::string& error);
// Fills an asset made by type.create() from its file, then runs its OnLoaded.
bool ParseAsset(const AssetType& type, std::string_view text, const std::string& file,
                const std::string& name, AssetRegistry* assets, Asset& out, std::string& error);
// `scenes:` of assets/build.yaml: the scene names by build index. With `scenesDir`, each
// must have its file <scenesDir>/<Name>.yaml.
bool ParseBuildList(std::string_view text, const std::string& file, std::vector<std::string>& names,
                    std::string& error, const std::string& scenesDir = "");

// Creates the scene's objects in `world` (they get their hooks when the outermost batch
// closes), points references at the copies and runs the scene's afterBuild steps.
void BuildScene(const SceneData& scene, World& world);

bool ReadTextFile(const std::string& path, std::string& text, std::string& error);

}  // namespace engine
