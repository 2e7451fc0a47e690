/*
 * Walks a YAML tree and a runtime type description side by side and writes what it finds into a
 * C++ object. `Load` finds the asset type, creates an empty asset, has `ReadValue` fill its record
 * and then lets the asset check itself in `OnLoaded`. A reference inside a file goes back through
 * the `Resolve` callback, which is `Load` itself, so a referenced asset is complete before the one
 * that names it. Nothing is cached: two references to one name read the file twice. Failure is a
 * false or null result with the reason in `error`.
 */
#pragma once
// A strict reader of asset files for these tests: it fills a reflected record from YAML the
// way the data files are written (fields by name, enums by name, lists, nested records,
// vectors and Euler angles as [x, y, z], `kind:Name` references) and refuses anything else,
// so that the shipped controllers, clips and sound recipes are checked before the data loader
// reads them in the game.

#include "engine/core/asset.h"
#include "engine/core/reflection.h"

#include <yaml-cpp/yaml.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace asset_test {

using Resolve = std::function<std::shared_ptr<const engine::Asset>(const std::string& kind, const std::string& name,
                                                                   std::string& error)>;

// `at` must point to a live object of the C++ type that `t.kind` stands for, since the casts below
// are unchecked. On failure the fields read before the bad one keep their new values, so the
// caller has to drop the whole object.
inline bool ReadValue(const YAML::Node& n, const engine::TypeDesc& t, void* at, const Resolve& resolve,
                      const std::string& path, std::string& error) {
    using K = engine::TypeKind;
    auto fail = [&](const std::string& why) {
        error = path + ": " + why + " (line " + std::to_string(n.Mark().line + 1) + ")";
        return false;
    };
    // `as<T>()` throws when a scalar does not convert. Nested calls catch their own exceptions, so
    // the message carries the innermost path.
    try {
        switch (t.kind) {
            case K::Bool: *static_cast<bool*>(at) = n.as<bool>(); return true;
            case K::Int: *static_cast<int*>(at) = n.as<int>(); return true;
            case K::Float: *static_cast<float*>(at) = n.as<float>(); return true;
            case K::Double: *static_cast<double*>(at) = n.as<double>(); return true;
            case K::String: *static_cast<std::string*>(at) = n.as<std::string>(); return true;
            case K::Vec3:
            case K::Quat: {
                if (!n.IsSequence() || n.size() != 3) return fail("expected [x, y, z]");
                engine::Vec3 v(n[0].as<float>(), n[1].as<float>(), n[2].as<float>());
                // A rotation is also written as three angles, not four components, so both kinds
                // share the parsing and differ only in what is stored.
                if (t.kind == K::Vec3)
                    *static_cast<engine::Vec3*>(at) = v;
                else
                    *static_cast<engine::Quat*>(at) = engine::Euler(v);
                return true;
            }
            case K::Enum: {
                auto s = n.as<std::string>();
                for (auto& [name, value] : t.enumerators)
                    if (name == s) {
                        t.setEnum(at, value);
                        return true;
                    }
                return fail("\"" + s + "\" is not a " + t.name);
            }
            case K::AssetRef: {
                auto s = n.as<std::string>();
                std::string prefix = t.assetKind + ":";
                // `rfind` from position 0 can match only at the start. With kind "clip",
                // "clip:Surf" passes and leaves "Surf" as the name.
                if (s.rfind(prefix, 0) != 0) return fail("expected " + prefix + "Name");
                std::string why;
                auto a = resolve(t.assetKind, s.substr(prefix.size()), why);
                if (!a) return fail(why);
                t.setAsset(at, a);
                return true;
            }
            case K::List: {
                if (!n.IsSequence()) return fail("expected a list");
                // Sized before the loop so that `t.at(at, i)` has an element to fill; an empty
                // list is accepted.
                t.resize(at, n.size());
                for (size_t i = 0; i < n.size(); ++i)
                    if (!ReadValue(n[i], *t.element, t.at(at, i), resolve, path + "[" + std::to_string(i) + "]",
                                   error))
                        return false;
                return true;
            }
            case K::Record: {
                if (!n.IsMap()) return fail("expected the fields of a " + t.name);
                // Goes by the keys in the file, not the fields of the record: a field left out
                // keeps the value the object was created with.
                for (auto it = n.begin(); it != n.end(); ++it) {
                    auto key = it->first.as<std::string>();
                    const engine::FieldInfo* f = t.FindField(key);
                    std::string sub = path.empty() ? key : path + "." + key;
                    if (!f) {
                        error = sub + ": " + t.name + " has no such field";
                        return false;
                    }
                    if (!ReadValue(it->second, *f->type, f->Get(at), resolve, sub, error)) return false;
                }
                return true;
            }
            default: return fail("a field of this type is not read here");
        }
    } catch (const YAML::Exception& e) {
        return fail(std::string("expected a ") + t.name);
    }
}

// Loads assets/<folder>/<name>.yaml of `kind`, following references into other files.
inline std::shared_ptr<const engine::Asset> Load(const std::string& kind, const std::string& name, std::string& error) {
    const engine::AssetType* type = engine::FindAssetType(kind);
    if (!type) {
        error = "no asset kind " + kind;
        return nullptr;
    }
    std::string file = std::string(LANDFALL_ASSETS_DIR) + "/" + type->folder + "/" + name + ".yaml";
    if (!std::filesystem::exists(file)) {
        error = "no file " + file;
        return nullptr;
    }
    std::shared_ptr<engine::Asset> asset = type->create();
    asset->name = name;
    try {
        YAML::Node root = YAML::LoadFile(file);
        std::string why;
        // The message goes to a local `why` so that the file can be put in front; through nested
        // references this gives the chain of files down to the faulty one.
        if (!ReadValue(root, *type->record(), type->recordOf(asset.get()), Load, "", why)) {
            error = file + ": " + why;
            return nullptr;
        }
    } catch (const YAML::Exception& e) {
        error = file + ": " + e.what();
        return nullptr;
    }
    std::string why;
    // Runs last because it judges the finished record; an asset that refuses its own values is not
    // returned.
    if (!asset->OnLoaded(why)) {
        error = file + ": " + why;
        return nullptr;
    }
    return asset;
}

// Every file of an asset folder, by name.
inline std::vector<std::string> Names(const std::string& folder) {
    std::vector<std::string> out;
    std::string dir = std::string(LANDFALL_ASSETS_DIR) + "/" + folder;
    if (!std::filesystem::exists(dir)) return out;
    for (auto& e : std::filesystem::directory_iterator(dir))
        if (e.path().extension() == ".yaml") out.push_back(e.path().stem().string());
    // Directory iteration has no set order, so sorting keeps the results the same from run to run.
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace asset_test
