#pragma once
// Shared, immutable content loaded from data: templates, animation controllers, GUI skins,
// sound clips. An asset has a kind ("template", "controller", "skin", "clip", ...) and a name;
// fields refer to one with an AssetRef, written `kind:Name` in the data files.

#include "engine/core/macros.h"

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class Asset {
public:
    virtual ~Asset() = default;
    virtual const char* kind() const = 0;
    // Called once its fields have been set from data; a false return refuses the file with
    // `error` as the message (the loader adds the file name).
    virtual bool OnLoaded(std::string& /*error*/) { return true; }
    // Lets go of what the asset holds when its registry goes, so that assets that refer to
    // each other (a template whose objects name that template) do not keep each other alive.
    virtual void ReleaseContents() {}
    std::string name;
};

struct TypeDesc;

// How an asset kind is read from data: its folder under assets/, its reflected record (the
// fields a file may give) and how to make an empty one. Registered with REGISTER_ASSET.
struct AssetType {
    std::string kind;    // "controller"
    std::string folder;  // "controllers": assets/controllers/<Name>.yaml
    const TypeDesc* (*record)() = nullptr;
    std::shared_ptr<Asset> (*create)() = nullptr;
    void* (*recordOf)(Asset*) = nullptr;  // the record inside an asset made by create()
};
bool RegisterAssetType(const AssetType& type);
const AssetType* FindAssetType(std::string_view kind);
std::vector<const AssetType*> AllAssetTypes();

// A counted reference to an asset of type A (A::kKind names its kind). Unset when empty.
template <class A>
class AssetRef {
public:
    AssetRef() = default;
    AssetRef(std::shared_ptr<const A> a) : ptr_(std::move(a)) {}

    const A* get() const { return ptr_.get(); }
    const A* operator->() const { return ptr_.get(); }
    const A& operator*() const { return *ptr_; }
    explicit operator bool() const { return ptr_ != nullptr; }
    const std::shared_ptr<const A>& shared() const { return ptr_; }
    friend bool operator==(const AssetRef& a, const AssetRef& b) { return a.ptr_ == b.ptr_; }

private:
    std::shared_ptr<const A> ptr_;
};

// Assets by kind and name. A loader fills in what is asked for and not yet held (loading a
// template by name at run time). Safe to use from a loading thread.
class AssetRegistry {
public:
    using Loader = std::function<std::shared_ptr<const Asset>(std::string_view kind,
                                                              std::string_view name,
                                                              std::string& error)>;

    AssetRegistry() = default;
    AssetRegistry(const AssetRegistry&) = delete;
    AssetRegistry& operator=(const AssetRegistry&) = delete;
    ~AssetRegistry();

    void SetLoader(Loader loader);
    void Add(std::shared_ptr<const Asset> asset);
    // The asset, loading it if needed; null (with `error` set) when there is none.
    std::shared_ptr<const Asset> Find(std::string_view kind, std::string_view name,
                                      std::string* error = nullptr);
    template <class A>
    AssetRef<A> Get(std::string_view name, std::string* error = nullptr) {
        return AssetRef<A>(std::dynamic_pointer_cast<const A>(Find(A::kKind, name, error)));
    }
    void Clear();

private:
    std::mutex mutex_;
    std::map<std::pair<std::string, std::string>, std::shared_ptr<const Asset>, std::less<>> assets_;
    Loader loader_;
};

}  // namespace engine

// An asset class that is also a reflected record:
//   class AnimatorController : public engine::Asset {
//       RECORD(AnimatorController)
//   public:
//       static constexpr const char* kKind = "controller";
//       const char* kind() const override { return kKind; }
//       ...fields...
//   };
//   REFLECT_RECORD(AnimatorController, FIELDS(...))
//   REGISTER_ASSET(AnimatorController, "controllers")
#define REGISTER_ASSET(Cls, folderName)                                                  \
    namespace {                                                                          \
    [[maybe_unused]] const bool LF_CONCAT(lfAssetRegistered, __COUNTER__) =             \
        ::engine::RegisterAssetType(::engine::AssetType{                                 \
            Cls::kKind, folderName, []() -> const ::engine::TypeDesc* { return &Cls::StaticType(); }, \
            []() -> std::shared_ptr<::engine::Asset> { return std::make_shared<Cls>(); }, \
            [](::engine::Asset* a) -> void* { return static_cast<Cls*>(a); }});          \
    }
