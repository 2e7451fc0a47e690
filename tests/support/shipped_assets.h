#pragma once
// The game's own asset files (assets/), read by the engine's loader as the game reads them.

#include "engine/core/asset.h"
#include "engine/data/internal/yaml_scene_source.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace testing_support {

class ShippedAssets {
public:
    ShippedAssets() { assets.SetLoader(engine::MakeAssetLoader(LANDFALL_ASSETS_DIR, assets)); }

    // assets/<the kind's folder>/<name>.yaml, with whatever it refers to; null and `error` when
    // it is missing or wrong.
    std::shared_ptr<const engine::Asset> Load(const std::string& kind, const std::string& name, std::string& error) {
        return assets.Find(kind, name, &error);
    }

    // The names of the files of an asset folder, sorted.
    static std::vector<std::string> Names(const std::string& folder) {
        std::vector<std::string> out;
        const std::string dir = std::string(LANDFALL_ASSETS_DIR) + "/" + folder;
        if (!std::filesystem::exists(dir)) return out;
        for (auto& e : std::filesystem::directory_iterator(dir))
            if (e.path().extension() == ".yaml") out.push_back(e.path().stem().string());
        std::sort(out.begin(), out.end());
        return out;
    }

    engine::AssetRegistry assets;
};

}  // namespace testing_support
