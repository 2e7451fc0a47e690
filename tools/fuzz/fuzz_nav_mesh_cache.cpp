// The navigation mesh cache reader, two ways in. The fuzzer's bytes are read as a whole cache
// file (header, checksum, tile), and also as patches (three bytes of offset, one of value) on a
// real tile built at start, which reach the tile checks past the checksum. Whatever is
// accepted goes to Detour, is queried and walked on by a crowd: it must never crash or hang,
// and a refusal always says why.

#include "engine/core/log.h"
#include "engine/nav/internal/detour_crowd.h"
#include "engine/nav/nav_mesh_builder.h"
#include "engine/nav/nav_mesh_cache.h"

#include <cstdint>
#include <cstdlib>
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

// Everything the game asks of a mesh: nearest polygons, a path and its corners, a height, and
// a crowd of agents walking across it for a second, in four steps.
void Use(const std::vector<unsigned char>& tile) {
    engine::nav_detail::DetourCrowd made;
    if (!engine::nav_detail::MakeDetourCrowd(tile, 8, 256, made)) return;
    dtNavMeshQuery* query = made.query;
    dtCrowd* crowd = made.crowd;
    const dtQueryFilter* filter = crowd->getFilter(0);
    const float extents[3] = {2, 4, 2};
    const float a[3] = {-8, 0, -8}, b[3] = {8, 0, 8};
    dtPolyRef from = 0, to = 0;
    float pa[3], pb[3];
    query->findNearestPoly(a, extents, filter, &from, pa);
    query->findNearestPoly(b, extents, filter, &to, pb);
    if (from && to) {
        dtPolyRef path[64];
        int count = 0;
        query->findPath(from, to, pa, pb, filter, path, &count, 64);
        if (count > 0) {
            float goal[3] = {pb[0], pb[1], pb[2]};
            if (path[count - 1] != to) query->closestPointOnPoly(path[count - 1], pb, goal, nullptr);
            float straight[64 * 3];
            int corners = 0;
            query->findStraightPath(pa, goal, path, count, straight, nullptr, nullptr, &corners, 64);
        }
        float h = 0;
        query->getPolyHeight(from, pa, &h);

        const dtCrowdAgentParams params = engine::nav_detail::MakeAgentParams(0.4f, 1.8f, 8, 3.5f);
        const float starts[][3] = {{pa[0], pa[1], pa[2]}, {pb[0], pb[1], pb[2]}, {pa[0] + 0.5f, pa[1], pa[2]}};
        for (const auto& at : starts) {
            const int agent = crowd->addAgent(at, &params);
            if (agent >= 0) crowd->requestMoveTarget(agent, agent == 1 ? from : to, agent == 1 ? pa : pb);
        }
        for (int step = 0; step < 4; ++step) crowd->update(0.25f, nullptr);
    }
    dtFreeCrowd(crowd);
    dtFreeNavMeshQuery(query);
    dtFreeNavMesh(made.mesh);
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
