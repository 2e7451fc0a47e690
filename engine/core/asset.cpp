/*
 * Keeps two stores: a process-wide list of asset types, and each registry's map of loaded assets
 * by kind and name. A lookup that misses the map goes to the loader, and what it gives is kept for
 * later callers. The mutex guards the map and the loader but is released before the loader or
 * ReleaseContents runs, so either may call back into the registry.
 */
#include "engine/core/asset.h"

namespace engine {

namespace {
// A function-local static is built on first use, so registrations run by other files' static
// initialisers find it ready.
std::vector<AssetType>& AssetTypes() {
    static std::vector<AssetType> types;
    return types;
}
}  // namespace

bool RegisterAssetType(const AssetType& type) {
    for (auto& t : AssetTypes())
        if (t.kind == type.kind) {
            t = type;
            return true;
        }
    AssetTypes().push_back(type);
    return true;
}

const AssetType* FindAssetType(std::string_view kind) {
    for (auto& t : AssetTypes())
        if (t.kind == kind) return &t;
    return nullptr;
}

// The pointers reach into the vector: registering a new kind later may invalidate them.
std::vector<const AssetType*> AllAssetTypes() {
    std::vector<const AssetType*> out;
    for (auto& t : AssetTypes()) out.push_back(&t);
    return out;
}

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
    // Two threads may load the same asset at once; the first one stored wins and both callers get
    // it.
    auto [it, inserted] = assets_.try_emplace({std::string(kind), std::string(name)}, a);
    return it->second;
}

void AssetRegistry::Clear() {
    std::map<std::pair<std::string, std::string>, std::shared_ptr<const Asset>, std::less<>> held;
    {
        std::lock_guard lock(mutex_);
        held.swap(assets_);
    }
    // The registry made these assets and is their last owner but for references between
    // them; contents go first so that such cycles come apart.
    for (auto& [key, asset] : held) const_cast<Asset&>(*asset).ReleaseContents();
}

AssetRegistry::~AssetRegistry() { Clear(); }

}  // namespace engine
