/*
 * Keeps parsed YAML trees as binary files, so that a text whose tree is already stored can be
 * loaded without parsing it. A cache file is named by a hash of the text, not by its path, so
 * edited text leads to a different file. Bake walks the assets, parses each YAML file and calls
 * Store for those that Load cannot already supply, then deletes the stale files. Store and Load
 * mirror each other field by field through Writer and Reader, so a change to one needs the same
 * change in the other and a new kMagic.
 */
#include "engine/data/internal/data_cache.h"

#include "engine/data/internal/data_files.h"
#include "engine/platform/internal/app.h"

#include <yaml-cpp/exceptions.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <unordered_map>

namespace engine {

namespace fs = std::filesystem;

namespace {

// The format's name and version: a change of layout changes it, and older files are refused.
constexpr char kMagic[8] = {'L', 'F', 'D', 'A', 'T', 'A', '1', '\n'};
// Written in place of a child's number when the child is not in the document's node list; Load
// turns it back into the shared DataNode::Undefined().
constexpr uint32_t kNoNode = 0xffffffffu;
// Bounds what a damaged length field can make the reader allocate.
constexpr size_t kMaxCacheBytes = 64u << 20;

// Guards gDir, which is read and written only under this lock.
std::mutex gDirMutex;
std::string gDir;

// Xors in each byte, then multiplies, wrapping at 64 bits; empty input returns `h` unchanged. File
// names, the stored text hash and the checksum all come from it, so altering it orphans every
// existing cache file.
uint64_t Fnv(const void* data, size_t size, uint64_t h = 1469598103934665603ull) {
    auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) {
        h ^= p[i];
        h *= 1099511628211ull;
    }
    return h;
}

class Writer {
public:
    std::string bytes;
    // Copies the value's raw bytes in the machine's own byte order, with no padding between
    // fields. The type of the argument sets the width on disk, which is why callers cast each
    // value explicitly.
    template <class T>
    void Put(T v) {
        bytes.append(reinterpret_cast<const char*>(&v), sizeof v);
    }
    void Text(const std::string& s) {
        Put(static_cast<uint32_t>(s.size()));
        bytes += s;
    }
    void Mark(const YAML::Mark& m) {
        Put(static_cast<int32_t>(m.pos));
        Put(static_cast<int32_t>(m.line));
        Put(static_cast<int32_t>(m.column));
    }
};

// Reads what Writer wrote, starting just past the magic. A read that would cross `end_` clears
// `ok` and yields a zero or empty value, so callers may read several fields and test `ok` once. It
// holds a reference to the bytes, which must outlive it.
class Reader {
public:
    Reader(const std::string& b, size_t end) : bytes_(b), end_(end) {}
    bool ok = true;
    template <class T>
    T Get() {
        T v{};
        if (at_ + sizeof v > end_) {
            ok = false;
            return v;
        }
        std::memcpy(&v, bytes_.data() + at_, sizeof v);
        at_ += sizeof v;
        return v;
    }
    std::string Text() {
        auto n = Get<uint32_t>();
        // `at_` never passes `end_`, so the subtraction cannot wrap, whereas `at_ + n` is avoided
        // altogether.
        if (!ok || n > end_ - at_) {
            ok = false;
            return {};
        }
        std::string s = bytes_.substr(at_, n);
        at_ += n;
        return s;
    }
    YAML::Mark Mark() {
        YAML::Mark m;
        m.pos = Get<int32_t>();
        m.line = Get<int32_t>();
        m.column = Get<int32_t>();
        return m;
    }
    bool AtEnd() const { return at_ == end_; }

private:
    const std::string& bytes_;
    size_t end_;
    size_t at_ = sizeof kMagic;
};

std::string Hex(uint64_t v) {
    // Sixteen digits, zero-padded, and the terminator.
    char name[17];
    std::snprintf(name, sizeof name, "%016llx", static_cast<unsigned long long>(v));
    return name;
}

}  // namespace

void DataCache::SetDirectory(std::string dir) {
    std::lock_guard lock(gDirMutex);
    gDir = std::move(dir);
}

std::string DataCache::Directory() {
    std::string setting;
    {
        // Copies the setting and drops the lock before the path is resolved.
        std::lock_guard lock(gDirMutex);
        setting = gDir;
    }
    return platform::ResolveDirectory(setting, platform::DirBase::Program, "datacache");
}

std::string DataCache::FileName(std::string_view text) {
    return "data-" + Hex(Fnv(text.data(), text.size())) + ".bin";
}

bool DataCache::Store(const std::string& dir, std::string_view text, const DataDocument& doc, std::string& error) {
    // Nodes are numbered in a first pass because a child may stand later in the list than its
    // parent, and its number must be known when the parent is written.
    std::unordered_map<const DataNode*, uint32_t> index;
    uint32_t n = 0;
    for (const DataNode& node : doc.nodes()) index[&node] = n++;
    Writer w;
    w.bytes.assign(kMagic, sizeof kMagic);
    w.Put(static_cast<uint64_t>(text.size()));
    w.Put(Fnv(text.data(), text.size()));
    w.Put(static_cast<int32_t>(doc.documents));
    w.Put(static_cast<uint64_t>(doc.written));
    w.Mark(doc.secondStart);
    w.Put(n);
    for (const DataNode& node : doc.nodes()) {
        w.Put(static_cast<uint8_t>(node.kind));
        w.Mark(node.mark);
        w.Text(node.tag);
        w.Text(node.scalar);
        w.Put(static_cast<uint32_t>(node.children.size()));
        for (const DataNode* c : node.children) {
            auto it = index.find(c);
            w.Put(it == index.end() ? kNoNode : it->second);
        }
    }
    // The checksum is computed before Put appends it, so it covers everything ahead of itself,
    // magic included.
    w.Put(Fnv(w.bytes.data(), w.bytes.size()));

    std::error_code ec;
    fs::create_directories(dir, ec);
    // Written beside and renamed into place: a reader never sees half a file.
    fs::path path = fs::path(dir) / FileName(text);
    fs::path part = path;
    part += ".part";
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        out.write(w.bytes.data(), static_cast<std::streamsize>(w.bytes.size()));
        if (!out) {
            error = "cannot write " + part.string();
            return false;
        }
    }
    fs::rename(part, path, ec);
    if (ec) {
        error = "cannot write " + path.string() + ": " + ec.message();
        return false;
    }
    return true;
}

// Returns false with `problem` untouched when there is simply no usable file, and with `problem`
// set when the file is there but damaged. On damage `doc` is reset, so no half-built tree reaches
// the caller.
bool DataCache::Load(const std::string& dir, std::string_view text, DataDocument& doc, std::string& problem) {
    if (dir.empty()) return false;
    const std::string path = (fs::path(dir) / FileName(text)).string();
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    auto damaged = [&](const std::string& why) {
        problem = "data cache " + path + " is damaged (" + why + ")";
        doc = DataDocument();
        return false;
    };
    std::string bytes;
    in.seekg(0, std::ios::end);
    auto size = static_cast<long long>(in.tellg());
    if (size < 0 || static_cast<size_t>(size) > kMaxCacheBytes) return damaged("its size is out of bounds");
    bytes.resize(static_cast<size_t>(size));
    in.seekg(0);
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!in) return damaged("it cannot be read whole");
    if (bytes.size() < sizeof kMagic + sizeof(uint64_t) || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0)
        return damaged("not a data cache file of this version");
    // The last eight bytes are the checksum; a 100-byte file has a body of 92, and the reader
    // stops there.
    const size_t body = bytes.size() - sizeof(uint64_t);
    uint64_t sum;
    std::memcpy(&sum, bytes.data() + body, sizeof sum);
    if (Fnv(bytes.data(), body) != sum) return damaged("its checksum does not match");

    Reader r(bytes, body);
    auto textSize = r.Get<uint64_t>();
    auto textHash = r.Get<uint64_t>();
    // Another text with the same hash: not this file's tree.
    if (r.ok && (textSize != text.size() || textHash != Fnv(text.data(), text.size()))) return false;
    doc.documents = r.Get<int32_t>();
    doc.written = static_cast<size_t>(r.Get<uint64_t>());
    doc.secondStart = r.Mark();
    auto count = r.Get<uint32_t>();
    // A node takes at least 25 bytes (kind 1, mark 12, three lengths of 4), so this loose bound
    // refuses no valid file, yet limits the allocation below: a body of 1600 bytes allows 100
    // nodes.
    if (!r.ok || count > body / 16) return damaged("its node count is out of bounds");
    std::vector<std::vector<uint32_t>> links(count);
    std::vector<DataNode*> nodes;
    nodes.reserve(count);
    for (uint32_t i = 0; i < count && r.ok; ++i) {
        DataNode& node = doc.Add();
        nodes.push_back(&node);
        auto kind = r.Get<uint8_t>();
        if (kind > static_cast<uint8_t>(DataNode::Kind::Map)) return damaged("a node of no known kind");
        node.kind = static_cast<DataNode::Kind>(kind);
        node.mark = r.Mark();
        node.tag = r.Text();
        node.scalar = r.Text();
        auto children = r.Get<uint32_t>();
        if (!r.ok || children > body / 4) return damaged("a node's child count is out of bounds");
        links[i].resize(children);
        for (auto& c : links[i]) c = r.Get<uint32_t>();
    }
    if (!r.ok || !r.AtEnd()) return damaged("it ends early or runs on");
    // Links are resolved only now that every node exists, since they may point forward.
    for (uint32_t i = 0; i < count; ++i) {
        const DataNode::Kind kind = nodes[i]->kind;
        if (!links[i].empty() && kind != DataNode::Kind::Sequence && kind != DataNode::Kind::Map)
            return damaged("a node that holds no others has children");
        // A map's children alternate key and value, so three entries make six children.
        if (kind == DataNode::Kind::Map && links[i].size() % 2 != 0) return damaged("a map entry without its value");
        for (uint32_t c : links[i]) {
            if (c != kNoNode && c >= count) return damaged("a link to no node");
            nodes[i]->children.push_back(c == kNoNode ? &DataNode::Undefined() : nodes[c]);
        }
    }
    return true;
}

bool DataCache::Bake(const std::string& assetsRoot, const std::string& dir, int& written, int& kept,
                     std::string& error) {
    written = kept = 0;
    std::set<std::string> keep;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(assetsRoot, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        if (!it->is_regular_file() || it->path().extension() != ".yaml") continue;
        std::string text;
        if (!ReadTextFile(it->path().string(), text, error)) return false;
        DataDocument doc;
        try {
            ParseYamlDocument(text, SIZE_MAX, doc);
        } catch (const YAML::Exception&) {
            // Text that does not parse gets no cache file, and the bake goes on.
            continue;
        }
        const std::string name = FileName(text);
        // Files with identical text share one cache file; the repeats count as neither written nor
        // kept.
        if (!keep.insert(name).second) continue;
        DataDocument cached;
        std::string problem;
        // A damaged file also fails here, and Store then replaces it.
        if (Load(dir, text, cached, problem)) {
            ++kept;
            continue;
        }
        if (!Store(dir, text, doc, error)) return false;
        ++written;
    }
    // Must come before the deletion: after a broken-off walk `keep` is incomplete, and files still
    // in use would be removed.
    if (ec) {
        error = "cannot list " + assetsRoot + ": " + ec.message();
        return false;
    }
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
        std::string name = entry.path().filename().string();
        // Only names starting with "data-" are touched, which includes a leftover ".part" file.
        if (name.rfind("data-", 0) == 0 && !keep.count(name)) fs::remove(entry.path(), ec);
    }
    return true;
}

}  // namespace engine
