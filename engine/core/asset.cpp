#include "engine/core/asset.h"

namespace engine {

void AssetRegistry::SetLoader(Loader loader) {
    std::lock_guard lock(mutex_);
    loader_ = std::move(loader);
}

void AssetRegistry::Add(std::shared_ptr<const Asset> asset) {
    std::lock_guard lock(mutex_);
    assets_[{asset->kind(), asset->name}] = std::move(asset);
}

std::shared_ptr<const Asset> AssetRegistry::Find(std::string_view kind, std::string_view name,
                                                 std::string* error) {
    Loader loader;
    {
        std::lock_guard lock(mutex_);
        auto it = assets_.find(std::pair<std::string, std::string>(kind, name));
        if (it != assets_.end()) return it->second;
        loader = loader_;
    }
    std::string err;
    std::shared_ptr<const Asset> a;
    if (loader) a = loader(kind, name, err);
    if (!a) {
        if (err.empty()) err = "no " + std::string(kind) + " named \"" + std::string(name) + "\"";
        if (error) *error = err;
        return nullptr;
    }
    std::lock_guard lock(mutex_);
    auto [it, inserted] = assets_.try_emplace({std::string(kind), std::string(name)}, a);
    return it->second;
}

void AssetRegistry::Clear() {
    std::lock_guard lock(mutex_);
    assets_.clear();
}

}  // namespace engine
