// The data cache reader, two ways in. The fuzzer's bytes are read as a whole cache file for a
// small scene, and also as patches (three bytes of offset, one of value) on the scene's real
// cache file, whose checksum is then made right again, so that the node table, the links and
// the marks past the checksum are reached. Whatever is accepted is built and run a frame as
// the loader would: it must never crash, and a refusal always says why.

#include "engine/core/log.h"
#include "engine/data/internal/data_cache.h"
#include "engine/data/internal/data_files.h"
#include "engine/data/internal/data_node.h"
#include "engine/data/internal/yaml_scene_source.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace {

namespace fs = std::filesystem;

// Maps, sequences, anchors and an alias shared by two objects, tags and nulls: every kind of
// node and link the cache holds.
constexpr std::string_view kScene =
    "objects:\n"
    "  - name: Ground\n"
    "    transform: {position: [0, -1, 0]}\n"
    "    components:\n"
    "      - BoxCollider: &box {size: [20, 2, 20]}\n"
    "  - name: Crate\n"
    "    transform: {position: [0, 3, 0], rotation: [0, 45, 0]}\n"
    "    components:\n"
    "      - BoxCollider: *box\n"
    "      - Rigidbody: {mass: !!float 2, isKinematic: false}\n"
    "  - name: Empty\n"
    "    active: ~\n";

uint64_t Fnv(const void* data, size_t size) {
    uint64_t h = 1469598103934665603ull;
    auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) h = (h ^ p[i]) * 1099511628211ull;
    return h;
}

struct Setup {
    std::string dir;
    std::string path;
    std::string real;  // the scene's own cache file
};

const Setup& TheSetup() {
    static const Setup setup = [] {
        engine::log::SetSink([](engine::log::Level, std::string_view) {});
        Setup s;
        s.dir = (fs::temp_directory_path() / ("fuzz_data_cache_" + std::to_string(::getpid()))).string();
        fs::create_directories(s.dir);
        s.path = (fs::path(s.dir) / engine::DataCache::FileName(kScene)).string();
        engine::DataDocument doc;
        engine::ParseYamlDocument(kScene, 100000, doc);
        std::string error;
        if (!engine::DataCache::Store(s.dir, kScene, doc, error)) std::abort();
        std::ifstream in(s.path, std::ios::binary);
        s.real.assign(std::istreambuf_iterator<char>(in), {});
        if (s.real.size() < 16) std::abort();
        engine::DataCache::SetDirectory(s.dir);
        return s;
    }();
    return setup;
}

void Write(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// What the loader does with the scene's text: the cache answers for it, or refuses with a reason
// and the YAML is read instead.
void Use(const Setup& s) {
    engine::DataDocument doc;
    std::string problem;
    if (!engine::DataCache::Load(s.dir, kScene, doc, problem) && !problem.empty() &&
        problem.find(s.path) == std::string::npos) {
        std::fprintf(stderr, "a refusal does not name the cache file: %s\n", problem.c_str());
        std::abort();
    }
    std::string error;
    if (auto scene = engine::ParseScene(kScene, "fuzz.yaml", nullptr, error)) {
        engine::World world;
        engine::BuildScene(*scene, world);
        world.Frame(1.0f / 60.0f);
    } else if (error.rfind("fuzz.yaml:", 0) != 0) {
        std::fprintf(stderr, "a refusal does not name the file's position: %s\n", error.c_str());
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const Setup& s = TheSetup();

    Write(s.path, std::string(reinterpret_cast<const char*>(data), size));
    Use(s);

    std::string patched = s.real;
    const size_t body = patched.size() - sizeof(uint64_t);
    for (size_t i = 0; i + 4 <= size; i += 4) {
        const size_t at = (static_cast<size_t>(data[i]) << 16 | static_cast<size_t>(data[i + 1]) << 8 | data[i + 2]) % body;
        patched[at] = static_cast<char>(data[i + 3]);
    }
    const uint64_t sum = Fnv(patched.data(), body);
    std::memcpy(patched.data() + body, &sum, sizeof sum);
    Write(s.path, patched);
    Use(s);
    return 0;
}
