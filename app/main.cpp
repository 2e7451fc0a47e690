// landfall: the game, in a window or headless; with --bake-nav and --bake-data, the build steps
// that bake the navigation meshes of the build list's scenes and parse the data files.

#include "engine/audio/audio_clip.h"
#include "engine/core/log.h"
#include "engine/data/internal/data_cache.h"
#include "engine/data/internal/yaml_scene_source.h"
#include "engine/platform/internal/app.h"
#include "engine/nav/nav_mesh.h"

#include <cstdio>
#include <filesystem>
#include <malloc.h>
#include <set>
#include <string>
#include <vector>

namespace {

// Loads each scene of the build list headless, as the game would, and leaves its mesh in `dir`
// under its input hash, through the same reader and writer as the run-time cache: a bake that is
// up to date is only read, a stale one is built again, and files no scene uses are removed.
int BakeNavigation(engine::platform::Options options) {
    namespace fs = std::filesystem;
    const std::string dir = options.bakeNav;
    options.headless = true;
    options.frames = 1;
    options.screenshot.clear();
    options.dump.clear();
    engine::NavMeshWorld::SetCacheDirectory(dir);
    engine::NavMeshWorld::SetBakedDirectory(dir);
    std::vector<std::string> scenes = {options.scene};
    std::set<std::string> keep;
    for (size_t i = 0; i < scenes.size(); ++i) {
        options.scene = scenes[i];
        engine::platform::App app(options);
        if (int rc = app.Run(); rc != 0) return rc;
        if (i == 0 && options.scene.empty()) {
            const auto& list = app.world().scenes.buildList();
            scenes.assign(list.begin(), list.end());
            if (scenes.empty()) return 2;
            scenes.erase(scenes.begin());
            scenes.insert(scenes.begin(), list.front());
        }
        auto& nav = app.world().Service<engine::NavMeshWorld>();
        nav.WaitUntilReady();
        if (!nav.lastError().empty()) {
            std::fprintf(stderr, "landfall --bake-nav: %s: %s\n", scenes[i].c_str(), nav.lastError().c_str());
            return 1;
        }
        if (nav.hash() == 0) continue;  // no navigation geometry
        char name[40];
        std::snprintf(name, sizeof name, "navmesh-%016llx.bin", static_cast<unsigned long long>(nav.hash()));
        keep.insert(name);
        bool fresh = nav.origin() == engine::NavMeshWorld::Origin::Built;
        std::printf("%s: %s %s\n", scenes[i].c_str(), name, fresh ? "baked" : "up to date");
    }
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
        std::string name = entry.path().filename().string();
        if (name.rfind("navmesh-", 0) == 0 && !keep.count(name)) fs::remove(entry.path(), ec);
    }
    return 0;
}

// Parses every data file of the assets folder into `dir`, for the reader to load in place of
// the YAML (engine/data/internal/data_cache.h).
int BakeData(const std::string& dir) {
    int written = 0, kept = 0;
    std::string error;
    if (!engine::DataCache::Bake(engine::AssetsRoot(), dir, written, kept, error)) {
        std::fprintf(stderr, "landfall --bake-data: %s\n", error.c_str());
        return 1;
    }
    std::printf("data cache: %d parsed, %d up to date\n", written, kept);

    // The shipped sounds, as this build synthesises them (never read back from an older bake),
    // by the hash of their recipes. A recipe that is refused is left to the game to report.
    // The cache is off from here on: the samples baked earlier sit in the same directory.
    namespace fs = std::filesystem;
    engine::DataCache::SetDirectory("-");
    engine::AssetRegistry assets;
    assets.SetLoader(engine::MakeAssetLoader(engine::AssetsRoot(), assets));
    std::set<std::string> keep;
    written = kept = 0;
    const fs::path folder = fs::path(engine::AssetsRoot()) / engine::FindAssetType(engine::AudioClip::kKind)->folder;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        if (entry.path().extension() != ".yaml") continue;
        auto clip = assets.Get<engine::AudioClip>(entry.path().stem().string());
        if (!clip) continue;
        bool fresh = false;
        if (!clip->StoreBaked(dir, fresh, error)) {
            std::fprintf(stderr, "landfall --bake-data: %s\n", error.c_str());
            return 1;
        }
        keep.insert(clip->BakedFileName());
        ++(fresh ? written : kept);
    }
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
        std::string name = entry.path().filename().string();
        if (name.rfind("clip-", 0) == 0 && !keep.count(name)) fs::remove(entry.path(), ec);
    }
    std::printf("baked sounds: %d synthesised, %d up to date\n", written, kept);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
#if defined(__GLIBC__)
    // glibc gives each thread that allocates an arena of its own, and the GL driver's threads
    // (one a core) and ours each keep theirs part-empty: with one arena the whole game's
    // allocations share their free space, some 7 MiB less in a windowed battle, at no cost in
    // frame time (the threads that draw allocate little).
    mallopt(M_ARENA_MAX, 1);
#endif
    std::vector<std::string> args(argv + 1, argv + argc);
    engine::platform::Options options;
    std::string error;
    if (!engine::platform::ParseOptions(args, options, error)) {
        std::fprintf(stderr, "landfall: %s\n", error.c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(engine::platform::UsageText(), stdout);
        return 0;
    }
    if (!options.bakeData.empty()) return BakeData(options.bakeData);
    if (!options.bakeNav.empty()) return BakeNavigation(options);
    engine::platform::App app(options);
    return app.Run();
}
