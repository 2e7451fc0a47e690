// The navigation mesh cache reader, two ways in. The fuzzer's bytes are read as a whole cache
// file (header, checksum, tile), and also as patches (three bytes of offset, one of value) on a
// real tile built at start, which reach the tile checks past the checksum. Whatever is
// accepted goes to Detour and is queried: it must never crash, and a refusal always says why.

#include "engine/core/log.h"
#include "engine/nav/nav_mesh_builder.h"
#include "engine/nav/nav_mesh_cache.h"

#include <DetourAlloc.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr uint64_t kHash = 0x5eed;

// A 20 m floor with a box on it: a tile with polygons, detail meshes and a bounding-volume tree.
std::vector<unsigned char> RealTile() {
    engine::NavMeshInput in;
    in.vertices = {-10, 0, -10, -10, 0, 10, 10, 0, 10, 10, 0, -10,
                   -1, 0, -1, -1, 2, -1, 1, 2, -1, 1, 0, -1};
    in.triangles = {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7};
    in.walkable = {1, 1, 0, 0};
    std::vector<unsigned char> tile;
    std::string error;
    if (!engine::BuildNavMeshData(in, engine::NavMeshSettings{}, tile, error)) std::abort();
    return tile;
}

void Use(const std::vector<unsigned char>& tile) {
    auto* data = static_cast<unsigned char*>(dtAlloc(static_cast<int>(tile.size()), DT_ALLOC_PERM));
    std::memcpy(data, tile.data(), tile.size());
    dtNavMesh* mesh = dtAllocNavMesh();
    if (dtStatusFailed(mesh->init(data, static_cast<int>(tile.size()), DT_TILE_FREE_DATA))) {
        dtFree(data);
        dtFreeNavMesh(mesh);
        return;
    }
    dtNavMeshQuery* query = dtAllocNavMeshQuery();
    if (dtStatusSucceed(query->init(mesh, 256))) {
        dtQueryFilter filter;
        const float extents[3] = {2, 4, 2};
        const float a[3] = {-8, 0, -8}, b[3] = {8, 0, 8};
        dtPolyRef from = 0, to = 0;
        float pa[3], pb[3];
        query->findNearestPoly(a, extents, &filter, &from, pa);
        query->findNearestPoly(b, extents, &filter, &to, pb);
        if (from && to) {
            dtPolyRef path[64];
            int count = 0;
            query->findPath(from, to, pa, pb, &filter, path, &count, 64);
            float h = 0;
            query->getPolyHeight(from, pa, &h);
        }
    }
    dtFreeNavMeshQuery(query);
    dtFreeNavMesh(mesh);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::vector<unsigned char> real = [] {
        engine::log::SetSink([](engine::log::Level, std::string_view) {});
        return RealTile();
    }();

    std::vector<unsigned char> tile;
    std::string error;
    if (engine::NavMeshCache::Parse(data, size, kHash, tile, error))
        Use(tile);
    else if (error.empty())
        std::abort();

    std::vector<unsigned char> patched = real;
    for (size_t i = 0; i + 4 <= size; i += 4) {
        const size_t at = (size_t(data[i]) | size_t(data[i + 1]) << 8 | size_t(data[i + 2]) << 16) % patched.size();
        patched[at] = data[i + 3];
    }
    error.clear();
    if (engine::NavMeshCache::CheckTile(patched.data(), patched.size(), error))
        Use(patched);
    else if (error.empty())
        std::abort();
    return 0;
}
