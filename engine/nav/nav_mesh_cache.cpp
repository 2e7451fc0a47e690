#include "engine/nav/nav_mesh_cache.h"

#include "engine/core/log.h"

#include <DetourNavMesh.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

namespace {

constexpr char kMagic[4] = {'L', 'F', 'N', 'M'};
// 2: the header carries a checksum of the body.
constexpr uint32_t kVersion = 2;
// Far beyond any mesh of ours (the beach's tile is a few hundred kilobytes).
constexpr uint64_t kLargestTile = 1ull << 28;

struct Header {
    char magic[4];
    uint32_t version;
    uint64_t hash;
    uint64_t size;
    uint64_t checksum;
};
static_assert(sizeof(Header) == NavMeshCache::kHeaderSize);
static_assert(offsetof(Header, checksum) == NavMeshCache::kChecksumOffset);

uint64_t Align4(uint64_t n) { return (n + 3) & ~uint64_t{3}; }

// A table of `count` records of T at `offset` in the tile, read by copy: the bytes of a
// std::vector need not be aligned for Detour's structures.
template <class T>
T Record(const unsigned char* tile, uint64_t offset, uint64_t i) {
    T out;
    std::memcpy(&out, tile + offset + i * sizeof(T), sizeof(T));
    return out;
}

// Far beyond any world of ours, and near enough that the squared distances Detour compares
// stay finite: a vertex at 1e38 m makes every distance to its polygon's edges infinite, and
// the closest-point query then finds no edge at all and reads through a null pointer.
constexpr float kFarthest = 1.0e6f;

// Finite and within kFarthest of the origin.
bool Near(const float* v, int n) {
    for (int i = 0; i < n; ++i)
        if (!(std::fabs(v[i]) <= kFarthest)) return false;
    return true;
}

}  // namespace

std::string NavMeshCache::PathFor(const std::string& dir, uint64_t hash) {
    char name[40];
    std::snprintf(name, sizeof name, "navmesh-%016llx.bin", static_cast<unsigned long long>(hash));
    return (std::filesystem::path(dir) / name).string();
}

uint64_t NavMeshCache::Checksum(const unsigned char* bytes, size_t size) {
    uint64_t h = 1469598103934665603ull;
    for (size_t i = 0; i < size; ++i) {
        h ^= bytes[i];
        h *= 1099511628211ull;
    }
    return h;
}

bool NavMeshCache::CheckTile(const unsigned char* tile, size_t size, std::string& error) {
    if (size < sizeof(dtMeshHeader)) {
        error = "the tile is too short for its header";
        return false;
    }
    dtMeshHeader h;
    std::memcpy(&h, tile, sizeof h);
    if (h.magic != DT_NAVMESH_MAGIC || h.version != DT_NAVMESH_VERSION) {
        error = "not a Detour tile of this version";
        return false;
    }
    const int counts[] = {h.polyCount, h.vertCount, h.maxLinkCount, h.detailMeshCount, h.detailVertCount,
                          h.detailTriCount, h.bvNodeCount, h.offMeshConCount, h.offMeshBase};
    for (int c : counts)
        if (c < 0 || c > (1 << 24)) {
            error = "a count in the tile header is impossible (" + std::to_string(c) + ")";
            return false;
        }
    if (h.polyCount > 0xffff || h.vertCount > 0xffff) {
        error = "more polygons or vertices than a tile can index";
        return false;
    }
    if (!Near(h.bmin, 3) || !Near(h.bmax, 3) || h.bmin[0] > h.bmax[0] || h.bmin[2] > h.bmax[2] ||
        !std::isfinite(h.bvQuantFactor)) {
        error = "the tile's bounds are not a box";
        return false;
    }
    // The layout dtCreateNavMeshData writes and dtNavMesh::addTile reads.
    const uint64_t verts = Align4(sizeof(dtMeshHeader));
    const uint64_t polys = verts + Align4(sizeof(float) * 3 * uint64_t(h.vertCount));
    const uint64_t links = polys + Align4(sizeof(dtPoly) * uint64_t(h.polyCount));
    const uint64_t detailMeshes = links + Align4(sizeof(dtLink) * uint64_t(h.maxLinkCount));
    const uint64_t detailVerts = detailMeshes + Align4(sizeof(dtPolyDetail) * uint64_t(h.detailMeshCount));
    const uint64_t detailTris = detailVerts + Align4(sizeof(float) * 3 * uint64_t(h.detailVertCount));
    const uint64_t bvTree = detailTris + Align4(4 * uint64_t(h.detailTriCount));
    const uint64_t offMesh = bvTree + Align4(sizeof(dtBVNode) * uint64_t(h.bvNodeCount));
    const uint64_t end = offMesh + Align4(sizeof(dtOffMeshConnection) * uint64_t(h.offMeshConCount));
    if (end != size) {
        error = "the tile's counts call for " + std::to_string(end) + " bytes, it has " + std::to_string(size);
        return false;
    }
    if (h.offMeshBase + h.offMeshConCount > h.polyCount) {
        error = "the off-mesh connections lie outside the polygons";
        return false;
    }
    for (int i = 0; i < h.vertCount; ++i) {
        float v[3];
        std::memcpy(v, tile + verts + uint64_t(i) * sizeof v, sizeof v);
        if (!Near(v, 3)) {
            error = "vertex " + std::to_string(i) + " is not a number or lies too far away";
            return false;
        }
    }
    for (int i = 0; i < h.detailVertCount; ++i) {
        float v[3];
        std::memcpy(v, tile + detailVerts + uint64_t(i) * sizeof v, sizeof v);
        if (!Near(v, 3)) {
            error = "detail vertex " + std::to_string(i) + " is not a number or lies too far away";
            return false;
        }
    }
    for (int i = 0; i < h.polyCount; ++i) {
        const auto p = Record<dtPoly>(tile, polys, uint64_t(i));
        const bool offMeshPoly = p.getType() == DT_POLYTYPE_OFFMESH_CONNECTION;
        const std::string which = "polygon " + std::to_string(i);
        if (p.vertCount > DT_VERTS_PER_POLYGON || p.vertCount < (offMeshPoly ? 2 : 3)) {
            error = which + " has " + std::to_string(p.vertCount) + " vertices";
            return false;
        }
        for (int j = 0; j < p.vertCount; ++j) {
            if (p.verts[j] >= h.vertCount) {
                error = which + " names vertex " + std::to_string(p.verts[j]) + " of " + std::to_string(h.vertCount);
                return false;
            }
            const unsigned short n = p.neis[j];
            if (!(n & DT_EXT_LINK) && n > h.polyCount) {
                error = which + " names neighbour " + std::to_string(n - 1) + " of " + std::to_string(h.polyCount);
                return false;
            }
        }
        if (offMeshPoly) {
            if (i < h.offMeshBase) {
                error = which + " is an off-mesh connection below the connections' base";
                return false;
            }
            continue;
        }
        // Detour finds a ground polygon's detail mesh at the polygon's own index.
        if (i >= h.detailMeshCount) {
            error = which + " has no detail mesh";
            return false;
        }
        const auto d = Record<dtPolyDetail>(tile, detailMeshes, uint64_t(i));
        // Detour's closest-point and height queries walk these triangles and expect some.
        if (d.triCount == 0) {
            error = which + ": its detail mesh has no triangles";
            return false;
        }
        if (uint64_t(d.vertBase) + d.vertCount > uint64_t(h.detailVertCount) ||
            uint64_t(d.triBase) + d.triCount > uint64_t(h.detailTriCount)) {
            error = which + ": its detail mesh lies outside the detail tables";
            return false;
        }
        bool boundary = false;
        for (unsigned t = 0; t < d.triCount; ++t) {
            const unsigned char* tri = tile + detailTris + (uint64_t(d.triBase) + t) * 4;
            for (int k = 0; k < 3; ++k) {
                if (tri[k] >= p.vertCount + d.vertCount) {
                    error = which + ": a detail triangle names vertex " + std::to_string(tri[k]);
                    return false;
                }
                boundary = boundary || ((tri[3] >> (k * 2)) & 0x3) == DT_DETAIL_EDGE_BOUNDARY;
            }
        }
        // The closest point on a polygon's edge is sought among the edges marked as its
        // boundary; a polygon with none leaves Detour without a point.
        if (!boundary) {
            error = which + ": its detail mesh marks no edge as the polygon's boundary";
            return false;
        }
    }
    // Neighbours within the tile name each other across the same edge. Detour links whatever
    // a polygon names, and a ray that leaves a polygon through an edge into one that does not
    // lie beyond it can be handed back and forth between the two for ever. A pass of its own:
    // the neighbour's vertex count and indices are read, so every polygon is checked first.
    for (int i = 0; i < h.polyCount; ++i) {
        const auto p = Record<dtPoly>(tile, polys, uint64_t(i));
        if (p.getType() == DT_POLYTYPE_OFFMESH_CONNECTION) continue;
        for (int j = 0; j < p.vertCount; ++j) {
            const unsigned short n = p.neis[j];
            if (n == 0 || (n & DT_EXT_LINK)) continue;
            const auto q = Record<dtPoly>(tile, polys, uint64_t(n - 1));
            const unsigned short a = p.verts[j], b = p.verts[(j + 1) % p.vertCount];
            bool back = false;
            if (q.getType() != DT_POLYTYPE_OFFMESH_CONNECTION)
                for (int k = 0; k < q.vertCount && !back; ++k)
                    back = q.verts[k] == b && q.verts[(k + 1) % q.vertCount] == a && q.neis[k] == i + 1;
            if (!back) {
                error = "polygon " + std::to_string(i) + " names neighbour " + std::to_string(n - 1) +
                        " across an edge that polygon does not share with it";
                return false;
            }
        }
    }
    for (int i = 0; i < h.bvNodeCount; ++i) {
        const auto node = Record<dtBVNode>(tile, bvTree, uint64_t(i));
        // A leaf names its polygon; an inner node's negative index is how far to skip ahead.
        if (node.i >= h.polyCount || node.i < -h.bvNodeCount) {
            error = "bounding-volume node " + std::to_string(i) + " names " + std::to_string(node.i);
            return false;
        }
    }
    for (int i = 0; i < h.offMeshConCount; ++i) {
        const auto c = Record<dtOffMeshConnection>(tile, offMesh, uint64_t(i));
        if (c.poly >= h.polyCount || !Near(c.pos, 6) || !Near(&c.rad, 1)) {
            error = "off-mesh connection " + std::to_string(i) + " is damaged";
            return false;
        }
    }
    return true;
}

bool NavMeshCache::Parse(const unsigned char* bytes, size_t size, uint64_t hash, std::vector<unsigned char>& tile,
                         std::string& error) {
    Header h{};
    if (size < sizeof h) {
        error = size == 0 ? "empty" : "truncated (" + std::to_string(size) + " bytes, shorter than its header)";
        return false;
    }
    std::memcpy(&h, bytes, sizeof h);
    if (std::memcmp(h.magic, kMagic, 4) != 0) {
        error = "not a navigation mesh cache";
        return false;
    }
    if (h.version != kVersion || h.hash != hash) {
        error = "written by another version or for other geometry";
        return false;
    }
    if (h.size == 0 || h.size > kLargestTile) {
        error = "impossible size " + std::to_string(h.size);
        return false;
    }
    if (size - sizeof h < h.size) {
        error = "truncated (" + std::to_string(h.size) + " bytes expected)";
        return false;
    }
    if (size - sizeof h > h.size) {
        error = "longer than its header says";
        return false;
    }
    const unsigned char* body = bytes + sizeof h;
    if (Checksum(body, h.size) != h.checksum) {
        error = "damaged (its checksum does not match)";
        return false;
    }
    if (!CheckTile(body, h.size, error)) return false;
    tile.assign(body, body + h.size);
    return true;
}

bool NavMeshCache::Read(const std::string& path, uint64_t hash, std::vector<unsigned char>& tile, std::string& error) {
    error.clear();
    // Never through a link: the cache is ours, and a link could hand Detour anything.
    int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return false;
        error = path + ": " + (errno == ELOOP ? std::string("is a symbolic link") : std::strerror(errno));
        return false;
    }
    struct stat st{};
    std::vector<unsigned char> bytes;
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
              static_cast<uint64_t>(st.st_size) <= kLargestTile + sizeof(Header);
    if (ok) {
        bytes.resize(static_cast<size_t>(st.st_size));
        size_t got = 0;
        while (got < bytes.size()) {
            ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
            if (n <= 0) break;
            got += static_cast<size_t>(n);
        }
        bytes.resize(got);
    }
    ::close(fd);
    if (!ok) {
        error = path + ": not a regular file of a possible size";
        return false;
    }
    if (!Parse(bytes.data(), bytes.size(), hash, tile, error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

bool NavMeshCache::DirectoryUsable(const std::string& dir) {
    std::error_code ec;
    if (!std::filesystem::is_symlink(dir, ec)) return true;
    log::Warning("navigation mesh cache " + dir + ": is a symbolic link; meshes are built and not cached");
    return false;
}

bool NavMeshCache::Write(const std::string& path, uint64_t hash, const std::vector<unsigned char>& tile) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::create_directories(fs::path(path).parent_path(), ec);
    Header h{};
    std::memcpy(h.magic, kMagic, 4);
    h.version = kVersion;
    h.hash = hash;
    h.size = tile.size();
    h.checksum = Checksum(tile.data(), tile.size());
    // A stale temporary file (a crash) or anything planted under its name is unlinked, never
    // followed; O_EXCL then makes sure the file written is a new one of ours.
    const std::string tmp = path + ".tmp";
    ::unlink(tmp.c_str());
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        log::Warning("navigation mesh cache " + tmp + ": could not be written: " + std::strerror(errno));
        return false;
    }
    auto put = [&](const void* p, size_t n) {
        const auto* c = static_cast<const unsigned char*>(p);
        while (n > 0) {
            ssize_t w = ::write(fd, c, n);
            if (w <= 0) return false;
            c += w;
            n -= static_cast<size_t>(w);
        }
        return true;
    };
    bool ok = put(&h, sizeof h) && put(tile.data(), tile.size());
    ok = ::close(fd) == 0 && ok;
    if (!ok) {
        log::Warning("navigation mesh cache " + tmp + ": could not be written");
        ::unlink(tmp.c_str());
        return false;
    }
    // rename replaces a link under the final name itself, never its target.
    fs::rename(tmp, path, ec);
    if (ec) {
        log::Warning("navigation mesh cache " + path + ": " + ec.message());
        ::unlink(tmp.c_str());
        return false;
    }
    return true;
}

}  // namespace engine
