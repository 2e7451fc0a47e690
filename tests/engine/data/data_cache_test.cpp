// The data cache: trees parsed at build time and read back in place of the YAML. A cached tree
// is the tree its YAML gives; a cache file for other text is never used; the build step rewrites
// what is stale and drops what nothing needs; a damaged file is refused and the YAML read.

#include "engine/core/dump.h"
#include "engine/core/log.h"
#include "engine/data/internal/data_cache.h"
#include "engine/data/internal/data_files.h"
#include "engine/data/internal/yaml_scene_source.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <set>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using engine::DataCache;
using engine::DataDocument;
using engine::DataNode;

// Uses EXPECT because ASSERT cannot be used in a function that returns a value. An unreadable file
// therefore fails the test, but the caller still runs on with whatever text holds.
std::string Read(const fs::path& path) {
    std::string text, error;
    EXPECT_TRUE(engine::ReadTextFile(path.string(), text, error)) << error;
    return text;
}

// Creates missing parent folders and replaces an existing file. Binary mode keeps the bytes
// exactly as given, which matters when a damaged cache file is written back. The temporary stream
// closes at the end of the statement, so a Read straight afterwards sees the whole file.
void Write(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// Same shape, marks, tags and scalars, and the same sharing (an alias stays one node).
void ExpectSameTree(const DataNode& a, const DataNode& b, const std::string& where,
                    std::set<std::pair<const DataNode*, const DataNode*>>& seen) {
    // A pair already visited is skipped, so a node reached through several aliases is compared
    // once and a loop in the tree would still end.
    if (!seen.insert({&a, &b}).second) return;
    ASSERT_EQ(a.kind, b.kind) << where;
    EXPECT_EQ(a.mark.line, b.mark.line) << where;
    EXPECT_EQ(a.mark.column, b.mark.column) << where;
    EXPECT_EQ(a.mark.pos, b.mark.pos) << where;
    EXPECT_EQ(a.tag, b.tag) << where;
    EXPECT_EQ(a.scalar, b.scalar) << where;
    // The loop below indexes both child lists with one counter, so unequal sizes must return here.
    // ASSERT leaves only this call; the caller goes on to the next sibling.
    ASSERT_EQ(a.children.size(), b.children.size()) << where;
    for (size_t i = 0; i < a.children.size(); ++i)
        ExpectSameTree(*a.children[i], *b.children[i], where + "/" + std::to_string(i), seen);
}

class DataCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps this run apart from the same test running in another build tree.
        dir = ::testing::TempDir() + "data_cache_" + std::to_string(::getpid()) + "_" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // Clears what an interrupted run with the same process id may have left. A missing
        // directory is not an error for remove_all.
        fs::remove_all(dir);
    }
    // Runs after a failed ASSERT too. The cache directory and the log sink are set outside the
    // fixture object, so without this reset they would carry over into the next test.
    void TearDown() override {
        DataCache::SetDirectory("");
        engine::log::SetSink(nullptr);
        fs::remove_all(dir);
    }
    std::string dir;
};

// Each asset goes through parse, Store and Load, and the loaded document is compared with the
// parsed one. Store and Load get the same text, since the text is what a cache file is looked up
// by.
TEST_F(DataCacheTest, EveryShippedFileReadsBackAsTheTreeItsYamlGives) {
    int files = 0;
    for (auto& e : fs::recursive_directory_iterator(LANDFALL_ASSETS_DIR)) {
        if (e.path().extension() != ".yaml") continue;
        const std::string text = Read(e.path());
        DataDocument parsed, cached;
        engine::ParseYamlDocument(text, SIZE_MAX, parsed);
        std::string error;
        ASSERT_TRUE(DataCache::Store(dir, text, parsed, error)) << error;
        ASSERT_TRUE(DataCache::Load(dir, text, cached, error)) << e.path() << ": " << error;
        EXPECT_EQ(cached.documents, parsed.documents);
        EXPECT_EQ(cached.written, parsed.written);
        // The set is made anew for each file. Both documents are freed at the end of the round,
        // and a later tree could reuse their addresses and be skipped as already seen.
        std::set<std::pair<const DataNode*, const DataNode*>> seen;
        ExpectSameTree(parsed.root(), cached.root(), e.path().string(), seen);
        ++files;
    }
    // Without a lower bound, a wrong or empty assets directory would pass with nothing compared.
    EXPECT_GT(files, 100);
}

TEST_F(DataCacheTest, AnAliasStaysOneSharedNode) {
    const std::string text = "a: &x {k: [1, 2]}\nb: *x\n";
    DataDocument parsed, cached;
    engine::ParseYamlDocument(text, SIZE_MAX, parsed);
    std::string error;
    ASSERT_TRUE(DataCache::Store(dir, text, parsed, error)) << error;
    ASSERT_TRUE(DataCache::Load(dir, text, cached, error)) << error;
    // Compares addresses, not contents: a cache that wrote the aliased map out twice would give
    // equal values at two places. The node count below also rules out a spare copy.
    EXPECT_EQ(&cached.root().value(0), &cached.root().value(1));
    EXPECT_EQ(cached.nodes().size(), parsed.nodes().size());
}

// The scenes the game ships, read with every file's tree from the cache and then from YAML,
// make the same world, field for field.
TEST_F(DataCacheTest, TheShippedScenesAreTheSameReadFromTheCache) {
    int written = 0, kept = 0;
    std::string error;
    ASSERT_TRUE(DataCache::Bake(LANDFALL_ASSETS_DIR, dir, written, kept, error)) << error;
    EXPECT_GT(written, 100);
    for (const char* scene : {"Main Menu", "Omaha"}) {
        std::string dumps[2];
        for (int cached = 0; cached < 2; ++cached) {
            // Pass 0 runs with "-" and pass 1 with the directory baked above, so dumps[1] is the
            // one read with the baked trees at hand.
            DataCache::SetDirectory(cached ? dir : "-");
            // Each pass gets its own world and asset registry, so the second cannot reuse assets
            // loaded by the first.
            engine::World world;
            world.assets.SetLoader(engine::MakeAssetLoader(LANDFALL_ASSETS_DIR, world.assets));
            const std::string path = std::string(LANDFALL_ASSETS_DIR) + "/scenes/" + scene + ".yaml";
            auto data = engine::ParseScene(Read(path), path, &world.assets, error);
            ASSERT_TRUE(data) << error;
            engine::BuildScene(*data, world);
            dumps[cached] = engine::DumpWorldJson(world);
        }
        // Two empty dumps would also be equal, so the size is checked first.
        EXPECT_GT(dumps[0].size(), 1000u) << scene;
        // The comparison sits inside EXPECT_TRUE, so a mismatch names the scene without printing
        // two whole dumps.
        EXPECT_TRUE(dumps[0] == dumps[1]) << scene;
    }
}

TEST_F(DataCacheTest, TheBuildStepRewritesWhatIsStaleAndDropsWhatNothingNeeds) {
    const fs::path assets = dir + "/assets";
    const std::string cache = dir + "/cache";
    Write(assets / "scenes/A.yaml", "objects: [{name: A}]\n");
    Write(assets / "templates/T.yaml", "name: T\n");
    Write(assets / "templates/Broken.yaml", "name: [T\n");  // no tree: the reader reports it from the YAML
    int written = 0, kept = 0;
    std::string error;
    ASSERT_TRUE(DataCache::Bake(assets.string(), cache, written, kept, error)) << error;
    // A and T are written. Broken has no tree to store and is counted neither as written nor as
    // kept.
    EXPECT_EQ(written, 2);
    EXPECT_EQ(kept, 0);

    // The old text has to be saved before the file is overwritten, because it is the only way to
    // ask for the old tree below.
    const std::string before = Read(assets / "scenes/A.yaml");
    Write(assets / "scenes/A.yaml", "objects: [{name: B}]\n");
    ASSERT_TRUE(DataCache::Bake(assets.string(), cache, written, kept, error)) << error;
    // The counters still held 2 and 0 from the first bake. Getting 1 and 1 shows that Bake sets
    // them afresh instead of adding to them.
    EXPECT_EQ(written, 1);
    EXPECT_EQ(kept, 1);
    DataDocument doc;
    EXPECT_FALSE(DataCache::Load(cache, before, doc, error)) << "the edited file's old tree is gone";
    EXPECT_TRUE(DataCache::Load(cache, Read(assets / "scenes/A.yaml"), doc, error)) << error;
    // Steps down from the root: the objects list, its first entry, then that entry's name.
    EXPECT_EQ(doc.root().value(0)[0].value(0).Scalar(), "B");
    int files = 0;
    // rfind with start 0 can match only at the beginning of the name, so this adds 1 for each file
    // with the prefix. A leftover tree of the old A.yaml would make the count 3.
    for (auto& e : fs::directory_iterator(cache)) files += e.path().filename().string().rfind("data-", 0) == 0;
    EXPECT_EQ(files, 2);
}

TEST_F(DataCacheTest, ACacheFileForOtherTextIsNotUsed) {
    // Two texts whose file names are made to clash: the second finds the first's file and
    // must see that it was made from something else.
    const std::string a = "objects: [{name: A}]\n", b = "objects: [{name: B}]\n";
    DataDocument doc;
    engine::ParseYamlDocument(a, SIZE_MAX, doc);
    std::string error;
    ASSERT_TRUE(DataCache::Store(dir, a, doc, error)) << error;
    fs::rename(fs::path(dir) / DataCache::FileName(a), fs::path(dir) / DataCache::FileName(b));
    DataDocument other;
    std::string problem;
    EXPECT_FALSE(DataCache::Load(dir, b, other, problem));
    // A clash counts as a plain miss: Load returns false but leaves no problem text, unlike the
    // damaged files in the next test.
    EXPECT_EQ(problem, "");
}

TEST_F(DataCacheTest, ADamagedFileIsRefusedWithAWarningAndTheYamlIsRead) {
    const std::string text = "objects:\n  - name: Kept\n    tag: Player\n";
    // Each row is a change to the stored bytes and the reason the warning must give. Half a file
    // still passes the version check and fails on the checksum, while an empty one is already
    // refused at the version check. The XOR flips one bit, so the middle byte is sure to differ.
    struct Damage {
        const char* what;
        void (*apply)(std::string& bytes);
        const char* why;
    } damages[] = {
        {"cut short", [](std::string& b) { b.resize(b.size() / 2); }, "its checksum does not match"},
        {"a byte changed", [](std::string& b) { b[b.size() / 2] ^= 0x40; }, "its checksum does not match"},
        {"another format", [](std::string& b) { b[6] = '0'; }, "not a data cache file of this version"},
        {"empty", [](std::string& b) { b.clear(); }, "not a data cache file of this version"},
    };
    for (const Damage& d : damages) {
        DataDocument doc;
        engine::ParseYamlDocument(text, SIZE_MAX, doc);
        std::string error;
        // Stored again in every round, since the round before left a damaged file under the same
        // name.
        ASSERT_TRUE(DataCache::Store(dir, text, doc, error)) << error;
        const fs::path file = fs::path(dir) / DataCache::FileName(text);
        std::string bytes = Read(file);
        d.apply(bytes);
        Write(file, bytes);

        std::vector<std::string> warnings;
        // The sink holds a reference to warnings, which lives for one round only. It is removed
        // before the ASSERTs below, as these can return and destroy the vector.
        engine::log::SetSink([&](engine::log::Level level, std::string_view m) {
            if (level == engine::log::Level::Warning) warnings.emplace_back(m);
        });
        DataCache::SetDirectory(dir);
        auto scene = engine::ParseScene(text, "kept.yaml", nullptr, error);
        DataCache::SetDirectory("");
        engine::log::SetSink(nullptr);
        ASSERT_TRUE(scene) << d.what << ": " << error;
        ASSERT_EQ(scene->roots.size(), 1u) << d.what;
        EXPECT_EQ(scene->roots[0]->tag(), "Player") << d.what;
        // Exactly one warning: the damage is reported once, and reading the YAML adds none of its
        // own.
        ASSERT_EQ(warnings.size(), 1u) << d.what;
        EXPECT_EQ(warnings[0], "data cache " + file.string() + " is damaged (" + d.why + "); reading kept.yaml itself")
            << d.what;
    }
}

}  // namespace
