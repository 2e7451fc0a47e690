/*
 * Turns file text into scenes, templates, assets and the list of scene names, and copies a parsed
 * scene into a world. Each parse function makes its own DataReader and does its reading inside
 * Guard, so a refusal thrown anywhere below comes back as false or null with one message in
 * `error`. Objects are read first and their references resolved after. Scenes and templates then
 * take the objects over from the reader, which owns them until that point.
 */
#include "engine/data/internal/data_files.h"

#include "engine/data/internal/data_reader.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace engine {

namespace {

const std::vector<std::string_view> kSceneKeys{"objects"};
const std::vector<std::string_view> kBuildKeys{"scenes"};

// Runs `read`, turning a refused file (or anything else that escapes it) into `error`.
template <class Fn>
bool Guard(std::string& error, const std::string& file, Fn&& read) {
    // The order of the handlers matters. A DataError already carries file, line and column in its
    // text, so it is passed on as it is. YAML::Exception derives from std::exception, so it has to
    // be caught before it or its mark would be lost.
    try {
        read();
        return true;
    } catch (const DataError& e) {
        error = e.what();
    } catch (const YAML::Exception& e) {
        error = file + ":" + std::to_string(e.mark.line + 1) + ":" + std::to_string(e.mark.column + 1) +
                ": " + e.msg;
    } catch (const std::exception& e) {
        error = file + ": " + e.what();
    }
    return false;
}

}  // namespace

bool ReadTextFile(const std::string& path, std::string& text, std::string& error) {
    // Binary mode keeps the bytes as they are on disk. The cache is looked up by a hash of this
    // text, so translated line ends would give another hash.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read " + path + ": " + std::strerror(errno);
        return false;
    }
    std::ostringstream s;
    // An empty file inserts nothing, which sets the fail bit on `s` and not on `in`, so it is
    // returned as empty text with true.
    s << in.rdbuf();
    if (in.bad()) {
        error = "cannot read " + path;
        return false;
    }
    text = s.str();
    return true;
}

std::shared_ptr<SceneData> ParseScene(std::string_view text, const std::string& file,
                                      AssetRegistry* assets, std::string& error,
                                      std::atomic<float>* progress) {
    auto scene = std::make_shared<SceneData>();
    DataReader reader(file, assets);
    bool ok = Guard(error, file, [&] {
        const DataNode& doc = reader.Parse(text);
        if (progress) *progress = 0.1f;
        // Starts at the "not given" node, so a map without `objects`, or with nothing written
        // under it, gives a scene with no objects instead of an error.
        const DataNode* given = &DataNode::Undefined();
        YAML::Mark objectsMark = doc.Mark();
        reader.ForEachEntry(doc, doc.Mark(), "", &kSceneKeys,
                            [&](const std::string&, const YAML::Mark& m, const DataNode& v) {
                                given = &v;
                                objectsMark = DataReader::MarkOf(v, m);
                            });
        const DataNode& objects = *given;
        if (objects.IsDefined() && !objects.IsNull()) {
            if (!objects.IsSequence()) reader.Fail(objectsMark, "objects", "a list of objects", DataReader::Describe(objects));
            size_t n = objects.size();
            for (size_t i = 0; i < n; ++i) {
                const DataNode& o = objects[i];
                scene->roots.push_back(reader.ReadObject(o, DataReader::MarkOf(o, objectsMark), nullptr, "", nullptr, 0));
                // The objects take the share from 0.1 to 0.8: after the second of four this gives
                // 0.1 + 0.7 * 2 / 4 = 0.45.
                if (progress) *progress = 0.1f + 0.7f * static_cast<float>(i + 1) / static_cast<float>(n);
            }
        }
        // While objects are read their references are only queued, so this waits until the last
        // root is in and an object may refer to one written further down.
        reader.ResolveRefs(scene->roots);
    });
    if (!ok) return nullptr;
    // `roots` holds plain pointers into these objects. Moving the list into the scene keeps them
    // alive once the reader is gone.
    scene->objects = std::move(reader.objects());
    if (progress) *progress = 0.8f;
    return scene;
}

bool ParseTemplate(std::string_view text, const std::string& file, const std::string& name,
                   AssetRegistry* assets, Template& out, std::string& error) {
    DataReader reader(file, assets);
    bool ok = Guard(error, file, [&] {
        const DataNode& doc = reader.Parse(text);
        // A template has a single root, so the whole document is read as one object, with no list
        // around it.
        GameObject* root = reader.ReadObject(doc, doc.Mark(), nullptr, "", &name, 0);
        reader.ResolveRefs({root});
    });
    if (!ok) return false;
    // `out` is written from here on, after every check has passed, so a refused file leaves it as
    // it was.
    out.name = name;
    out.objects = std::move(reader.objects());
    // Relies on the objects being in file order, which puts the root before its children. It reads
    // the list now in `out`, since the reader's has been moved away.
    out.root = out.objects.front();
    return true;
}

bool ParseAsset(const AssetType& type, std::string_view text, const std::string& file,
                const std::string& name, AssetRegistry* assets, Asset& out, std::string& error) {
    DataReader reader(file, assets);
    // Unlike ParseTemplate, this fills `out` in place, so a refused file can leave it with some
    // fields set. Use the asset only when true is returned.
    out.name = name;
    return Guard(error, file, [&] {
        const DataNode& doc = reader.Parse(text);
        std::string path = type.kind + ":" + name;
        if (!doc.IsMap()) reader.Fail(doc.Mark(), path, "a map of the fields of " + type.record()->name, DataReader::Describe(doc));
        reader.ReadRecordFields(*type.record(), type.recordOf(&out), doc, doc.Mark(), path, 0);
        // References turn up while the fields are being read, so they can be refused only after
        // that. OnLoaded comes last and sees every field filled in; its refusal is reported at the
        // start of the document.
        reader.RefuseRefs("an asset is shared by every scene and has no objects to refer to");
        std::string why;
        if (!out.OnLoaded(why)) reader.FailMessage(doc.Mark(), path, why);
    });
}

bool ParseBuildList(std::string_view text, const std::string& file, std::vector<std::string>& names,
                    std::string& error, const std::string& scenesDir) {
    DataReader reader(file, nullptr);
    // Names are gathered here and moved to `names` at the end, so a refused file leaves the
    // caller's list unchanged.
    std::vector<std::string> read;
    bool ok = Guard(error, file, [&] {
        const DataNode& doc = reader.Parse(text);
        bool given = false;
        reader.ForEachEntry(doc, doc.Mark(), "", &kBuildKeys, [&](const std::string&, const YAML::Mark& m, const DataNode& v) {
            given = true;
            YAML::Mark at = DataReader::MarkOf(v, m);
            // Once this returns, `v` is known to be a list with as many items as `read`, so
            // indexing it with `i` below stays in range.
            reader.ReadValue(TypeOf<std::vector<std::string>>(), &read, v, at, "scenes", 0);
            for (size_t i = 0; i < read.size(); ++i) {
                std::string p = "scenes[" + std::to_string(i) + "]";
                YAML::Mark em = DataReader::MarkOf(v[i], at);
                // The name becomes part of a file path directly under `scenesDir`, so a '/' would
                // reach into another folder.
                if (read[i].empty() || read[i].find('/') != std::string::npos)
                    reader.Fail(em, p, "a scene name that is not empty and has no '/'", DataReader::Describe(v[i]));
                // Each name is compared with those before it, so the later one is reported: for
                // [A, B, A] the error is at scenes[2] and names build index 0.
                for (size_t j = 0; j < i; ++j)
                    if (read[j] == read[i])
                        reader.FailMessage(em, p, "\"" + read[i] + "\" is already at build index " + std::to_string(j));
                if (scenesDir.empty()) continue;
                std::string scene = (std::filesystem::path(scenesDir) / (read[i] + ".yaml")).string();
                if (!std::filesystem::is_regular_file(scene))
                    reader.Fail(em, p, "a scene with its file", DataReader::Describe(v[i]) + " (no file " + scene + ")");
            }
        });
        // Tested apart from the list's length: `scenes: []` is accepted as an empty list, while a
        // file without the key is refused.
        if (!given) reader.FailMessage(doc.Mark(), "", "expected scenes: with the list of scene names, found none");
    });
    if (ok) names = std::move(read);
    return ok;
}

void BuildScene(const SceneData& scene, World& world) {
    // Held to the end of the function, so the objects' hooks wait until references point at the
    // copies and the afterBuild steps have run.
    World::Batch batch(world);
    std::unordered_map<const Object*, Object*> map;
    // All roots share one map from original to copy, so a reference from one root's tree into
    // another's can be remapped. That is why RemapRefs runs after the whole loop and not once per
    // root.
    for (GameObject* root : scene.roots) CloneObjectTree(*root, &world, nullptr, map, nullptr);
    RemapRefs(map);
    for (auto& step : scene.afterBuild) step(world);
}

}  // namespace engine
