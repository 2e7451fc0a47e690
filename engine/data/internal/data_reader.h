#pragma once
// The reader behind every data file: turns a YAML document into objects, components and
// reflected values, and refuses anything it cannot place with `file:line:column: field path:
// expected X, found Y`. Internal to engine/data; the public entry points are in data_files.h.

#include "engine/core/component.h"

#include "engine/data/internal/data_node.h"

#include <yaml-cpp/exceptions.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

// A refused file. what() is the whole message, ready to print.
class DataError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class DataReader {
public:
    DataReader(std::string file, AssetRegistry* assets) : file_(std::move(file)), assets_(assets) {}

    const std::string& file() const { return file_; }

    // The file's one document, which lives as long as the reader. Throws DataError on a
    // syntax error or a second document.
    const DataNode& Parse(std::string_view text);

    // ---- objects ----
    // An object entry (a plain object or a template instance) with its children. The objects
    // made are world-less and owned by objects().
    GameObject* ReadObject(const DataNode& node, const YAML::Mark& at, Transform* parent,
                           const std::string& parentPath, const std::string* defaultName, int depth);
    // Points the `@path` references read so far at the objects under `roots`.
    void ResolveRefs(const std::vector<GameObject*>& roots);
    // Refuses the first `@path` reference read so far, for files that hold no objects.
    void RefuseRefs(const std::string& why);
    std::vector<std::shared_ptr<GameObject>>& objects() { return objects_; }

    // ---- values ----
    void ReadValue(const TypeDesc& type, void* value, const DataNode& node, const YAML::Mark& at,
                   const std::string& path, int depth);
    // The keys of `node` as fields of a record or component; unknown keys are refused.
    void ReadRecordFields(const TypeDesc& record, void* owner, const DataNode& node,
                          const YAML::Mark& at, const std::string& path, int depth);

    // ---- errors ----
    [[noreturn]] void Fail(const YAML::Mark& at, const std::string& path, const std::string& expected,
                           const std::string& found) const;
    [[noreturn]] void FailMessage(const YAML::Mark& at, const std::string& path,
                                  const std::string& message) const;
    // A key that is not a field of `owner`, whose fields are `fields`.
    [[noreturn]] void FailUnknownField(const YAML::Mark& at, const std::string& path, const std::string& owner,
                                       const std::vector<std::string>& fields, const std::string& key) const;
    // A name that is no registered component class.
    [[noreturn]] void FailUnknownClass(const YAML::Mark& at, const std::string& path, const std::string& expected,
                                       const std::string& name) const;
    // "the string "x"", "a list", "a map", "nothing".
    static std::string Describe(const DataNode& node);
    // Where a value is: its own mark, or its key's when it is empty (yaml-cpp gives empty
    // values no usable position).
    static YAML::Mark MarkOf(const DataNode& value, const YAML::Mark& key);

    // Calls fn(keyName, keyMark, value) for each entry of a map, refusing duplicate and
    // non-text keys, and keys outside `allowed` when it is given.
    template <class Fn>
    void ForEachEntry(const DataNode& map, const YAML::Mark& at, const std::string& path,
                      const std::vector<std::string_view>* allowed, Fn&& fn);

private:
    struct PendingRef {
        RefBase* ref;
        const TypeDesc* type;
        std::string objectPath;
        std::string component;  // after ':' in `@path:Class`, or empty
        YAML::Mark mark;
        std::string fieldPath;
        std::string text;
    };

    // The document's root, once it is known to be one document of a size the reader takes.
    const DataNode& Checked();
    void Spend(const YAML::Mark& at);
    void CheckTag(const DataNode& node, const YAML::Mark& at, const std::string& path) const;
    std::string Scalar(const DataNode& node, const YAML::Mark& at, const std::string& path,
                       const std::string& expected) const;
    double Number(const DataNode& node, const YAML::Mark& at, const std::string& path,
                  const std::string& expected) const;
    void ReadFloats(const DataNode& node, const YAML::Mark& at, const std::string& path,
                    float* out, size_t count, const std::string& expected);
    void ReadColor(const DataNode& node, const YAML::Mark& at, const std::string& path, Color& out);
    void ReadReference(const TypeDesc& type, void* value, const DataNode& node,
                       const YAML::Mark& at, const std::string& path);
    void ReadAssetRef(const TypeDesc& type, void* value, const DataNode& node,
                      const YAML::Mark& at, const std::string& path);
    std::shared_ptr<const Asset> FindAsset(const std::string& kind, const std::string& name,
                                           const YAML::Mark& at, const std::string& path,
                                           const std::string& written) const;

    GameObject* MakeObject(const std::string& name, Transform* parent);
    GameObject* CloneTemplate(const Template& t, Transform* parent);
    void ReadTransform(GameObject& o, const DataNode& node, const YAML::Mark& at,
                       const std::string& path);
    // With `overridesOnly` each entry overrides a component already on `o`, which error
    // messages call `overridden` ("template Squad's root") and `holder` ("the root").
    void ReadComponents(GameObject& o, const DataNode& node, const YAML::Mark& at,
                        const std::string& path, bool overridesOnly, const std::string& overridden,
                        const char* holder, int depth);
    // Where each field of a component was written: its mark and value.
    using FieldMarks = std::unordered_map<std::string, std::pair<YAML::Mark, const DataNode*>>;
    void ReadFields(const ClassInfo& cls, Component& comp, const DataNode& fields, const YAML::Mark& classMark,
                    const std::string& prefix, int depth, FieldMarks* written = nullptr);

    std::string file_;
    AssetRegistry* assets_;
    std::vector<std::shared_ptr<GameObject>> objects_;
    std::vector<PendingRef> pending_;
    size_t budget_ = 0;
    std::unique_ptr<DataDocument> doc_;
};

// Copies an object tree: into `world` (world != null) or as world-less objects appended to
// `owned`. `map` gathers original → copy for every object and component; references are not
// remapped here (RemapRefs does, once every tree of a file is copied).
GameObject* CloneObjectTree(const GameObject& src, World* world, Transform* parent,
                            std::unordered_map<const Object*, Object*>& map,
                            std::vector<std::shared_ptr<GameObject>>* owned);
// Points every reference inside the copies' fields that names an original at its copy.
void RemapRefs(const std::unordered_map<const Object*, Object*>& map);

// Levenshtein-nearest of `candidates` within two edits, or empty.
std::string Nearest(std::string_view word, const std::vector<std::string>& candidates);
// `shown`, followed by " (did you mean X?)" when one of `candidates` is near `word`.
std::string WithNearest(const std::string& shown, std::string_view word, const std::vector<std::string>& candidates);

template <class Fn>
void DataReader::ForEachEntry(const DataNode& map, const YAML::Mark& at, const std::string& path,
                              const std::vector<std::string_view>* allowed, Fn&& fn) {
    if (!map.IsMap()) Fail(MarkOf(map, at), path, "a map", Describe(map));
    std::vector<std::string> seen;
    for (size_t i = 0; i < map.size(); ++i) {
        const DataNode& key = map.key(i);
        const DataNode& value = map.value(i);
        if (!key.IsScalar()) Fail(key.Mark(), path, "a name as key", Describe(key));
        const std::string& name = key.Scalar();
        for (auto& s : seen)
            if (s == name) FailMessage(key.Mark(), path, "\"" + name + "\" is given twice");
        seen.push_back(name);
        if (allowed) {
            bool ok = false;
            for (auto a : *allowed) ok = ok || a == name;
            if (!ok) {
                std::string list;
                std::vector<std::string> names;
                for (auto a : *allowed) {
                    list += (list.empty() ? "" : ", ") + std::string(a);
                    names.emplace_back(a);
                }
                Fail(key.Mark(), path, "one of " + list, WithNearest("\"" + name + "\"", name, names));
            }
        }
        fn(name, key.Mark(), value);
    }
}

}  // namespace engine
