/*
 * Turns names into files under the assets root, and those files into scenes, templates and other
 * assets. A scene passes through two stages: Prepare reads and parses its text and runs the
 * registered prepare steps over it, then Build fills a world from the result. The loader from
 * MakeAssetLoader does the same for one asset by kind and name, and can be entered again while it
 * is still parsing, when that asset refers to others. Failures come back as a null or false result
 * with the reason in `error`.
 */
#include "engine/data/internal/yaml_scene_source.h"

#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>

namespace engine {

namespace fs = std::filesystem;

namespace {

// Function-local statics, here and in Steps(), are built on first use, so a static initialiser in
// another source file can register a step whatever order the files are initialised in.
std::mutex& StepsMutex() {
    static std::mutex m;
    return m;
}
std::vector<ScenePrepareStep>& Steps() {
    static std::vector<ScenePrepareStep> steps;
    return steps;
}

bool EndsWith(const std::string& s, std::string_view suffix) {
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Names become file names: keep them inside their folder.
bool SafeName(const std::string& name) {
    return !name.empty() && name.front() != '.' && name.find('/') == std::string::npos &&
           name.find('\\') == std::string::npos && name.find('\0') == std::string::npos;
}

}  // namespace

std::string AssetsRoot() {
    // A variable that is set but empty counts as unset and falls through to the built-in folder.
    if (const char* env = std::getenv("LANDFALL_ASSETS"); env && *env) return env;
    return LANDFALL_ASSETS_DIR;
}

// The constant result gives a static initialiser a value to store, which is what makes the call
// run at start-up.
bool AddScenePrepareStep(ScenePrepareStep step) {
    std::lock_guard lock(StepsMutex());
    Steps().push_back(std::move(step));
    return true;
}

std::shared_ptr<PreparedScene> YamlSceneSource::Prepare(const std::string& nameOrPath,
                                                        std::string& error,
                                                        std::atomic<float>& progress) {
    std::string path, name;
    if (EndsWith(nameOrPath, ".yaml")) {
        path = nameOrPath;
        name = fs::path(nameOrPath).stem().string();
        if (!fs::is_regular_file(path)) {
            error = "no scene file " + path;
            return nullptr;
        }
    } else {
        path = (fs::path(root_) / "scenes" / (nameOrPath + ".yaml")).string();
        name = nameOrPath;
        if (!SafeName(nameOrPath) || !fs::is_regular_file(path)) {
            error = "no scene named \"" + nameOrPath + "\" (no file " + path + ")";
            return nullptr;
        }
    }
    std::string text;
    if (!ReadTextFile(path, text, error)) return nullptr;
    auto scene = ParseScene(text, path, &assets_, error, &progress);
    if (!scene) return nullptr;
    scene->name = name;

    // Copied under the lock and run outside it, so a slow step does not block registration and a
    // step that registers another cannot deadlock.
    std::vector<ScenePrepareStep> steps;
    {
        std::lock_guard lock(StepsMutex());
        steps = Steps();
    }
    for (auto& step : steps) {
        auto after = step(*scene, error);
        // Failure is judged by `error` alone, since a step may return an empty function on
        // success. The caller must therefore pass `error` in empty, or the first step would appear
        // to fail.
        if (!error.empty()) return nullptr;
        if (after) scene->afterBuild.push_back(std::move(after));
    }
    progress = 0.9f;
    return scene;
}

bool YamlSceneSource::Build(const PreparedScene& scene, World& world, std::string& error) {
    auto* data = dynamic_cast<const SceneData*>(&scene);
    if (!data) {
        error = "scene \"" + scene.name + "\" was not read from a data file";
        return false;
    }
    BuildScene(*data, world);
    return true;
}

AssetRegistry::Loader MakeAssetLoader(std::string assetsRoot, AssetRegistry& assets) {
    return [root = std::move(assetsRoot), &assets](std::string_view kindView, std::string_view nameView,
                                                   std::string& error) -> std::shared_ptr<const Asset> {
        // Assets being read on this thread: a template that reaches itself through its fields
        // gets the one being read, whose tree is complete by the time anything instantiates it.
        thread_local std::map<std::pair<std::string, std::string>, std::shared_ptr<Asset>> reading;
        std::string kind(kindView), name(nameView);
        // Looked up before any file is touched; this is what ends the recursion when two templates
        // refer to each other.
        if (auto it = reading.find({kind, name}); it != reading.end()) return it->second;

        // Stays null for templates, which have no registered type; the later choices of factory
        // and parser test it.
        const AssetType* type = nullptr;
        std::string folder = "templates";
        if (kind != Template::kKind) {
            type = FindAssetType(kind);
            if (!type) {
                error = "no asset kind \"" + kind + "\" is registered";
                return nullptr;
            }
            folder = type->folder;
        }
        std::string path = (fs::path(root) / folder / (name + ".yaml")).string();
        if (!SafeName(name) || !fs::is_regular_file(path)) {
            error = "no file " + path;
            return nullptr;
        }
        std::string text;
        if (!ReadTextFile(path, text, error)) return nullptr;

        std::shared_ptr<Asset> made = type ? type->create() : std::make_shared<Template>();
        // Entered before parsing, because parsing is what can ask for this same asset again. The
        // entry is erased on success and refusal alike, so a later request reads the file anew.
        reading[{kind, name}] = made;
        bool ok = type ? ParseAsset(*type, text, path, name, &assets, *made, error)
                       : ParseTemplate(text, path, name, &assets, static_cast<Template&>(*made), error);
        reading.erase({kind, name});
        if (!ok) return nullptr;
        return made;
    };
}

bool ReadBuildList(const std::string& assetsRoot, std::vector<std::string>& names, std::string& error) {
    std::string path = (fs::path(assetsRoot) / "build.yaml").string();
    std::string text;
    if (!ReadTextFile(path, text, error)) return false;
    return ParseBuildList(text, path, names, error, (fs::path(assetsRoot) / "scenes").string());
}

}  // namespace engine
