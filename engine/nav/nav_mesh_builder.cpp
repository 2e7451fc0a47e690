/*
 * Turns a list of triangles into the bytes of one Detour tile, and digests the same input so that
 * a stored tile can be matched to it. The build rasterises the triangles into a grid of height
 * spans, strikes out those an agent cannot stand on, and then derives regions, contours, polygons
 * and a height detail mesh, each from the stage before. Detour packs the result last. Nothing is
 * kept between calls, and a stage that fails ends the build with a message.
 */
#include "engine/nav/nav_mesh_builder.h"

#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <cmath>
#include <cstring>
#include <memory>

namespace engine {

namespace {

// Detour's default query filter passes only polygons that have at least one flag set, so a polygon
// left at 0 is never walked.
constexpr unsigned short kWalkFlag = 1;

// Recast's objects must go back through their own free functions. With the function as part of the
// type, the pointers below release them on every early return.
template <class T, void (*Free)(T*)>
struct Freer {
    void operator()(T* p) const { Free(p); }
};
using Heightfield = std::unique_ptr<rcHeightfield, Freer<rcHeightfield, rcFreeHeightField>>;
using Compact = std::unique_ptr<rcCompactHeightfield, Freer<rcCompactHeightfield, rcFreeCompactHeightfield>>;
using Contours = std::unique_ptr<rcContourSet, Freer<rcContourSet, rcFreeContourSet>>;
using PolyMesh = std::unique_ptr<rcPolyMesh, Freer<rcPolyMesh, rcFreePolyMesh>>;
using Detail = std::unique_ptr<rcPolyMeshDetail, Freer<rcPolyMeshDetail, rcFreePolyMeshDetail>>;

}  // namespace

// Each byte is xored in and the product carried on, so order counts. The mesh cache names and
// checks its files by a hash, so a change to the mixing or the order of fields orphans stored
// meshes. The constants fixed in BuildNavMeshData are not digested: changing them leaves the
// digest as it was.
uint64_t NavMeshInput::Hash(const NavMeshSettings& s) const {
    uint64_t h = 1469598103934665603ull;
    auto add = [&h](const void* p, size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
    };
    const float settings[] = {s.agentRadius, s.agentHeight, s.maxClimb, s.maxSlope, s.cellSize, s.cellHeight};
    add(settings, sizeof settings);
    // The lengths mark where one array ends, so bytes shifted from the vertices to the triangles
    // do not give the same stream.
    size_t counts[] = {vertices.size(), triangles.size()};
    add(counts, sizeof counts);
    add(vertices.data(), vertices.size() * sizeof(float));
    add(triangles.data(), triangles.size() * sizeof(int));
    add(walkable.data(), walkable.size());
    return h;
}

// Triangle indices must lie within the vertices, as Recast does not check them. `data` is written
// only on success, and `error` only on failure.
bool BuildNavMeshData(const NavMeshInput& in, const NavMeshSettings& s, std::vector<unsigned char>& data,
                      std::string& error) {
    const int nv = static_cast<int>(in.vertices.size() / 3);
    const int nt = static_cast<int>(in.triangles.size() / 3);
    if (nt == 0) {
        error = "no navigation geometry";
        return false;
    }
    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.maxSlope;
    // Recast wants these in cells. Height and radius round up and climb rounds down, so the grid
    // never allows more than the settings do: by default 1.8 / 0.2 gives 9 cells of height, 0.4 /
    // 0.2 gives 2 of climb, and 0.4 / 0.3 = 1.33 becomes 2 of radius.
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(s.maxClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(12 / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    // Areas are counted in cells: an isolated region under 64 cells is dropped, 5.76 square units
    // at a cell size of 0.3, and one under 400 is merged into a neighbour where possible.
    cfg.minRegionArea = 8 * 8;
    cfg.mergeRegionArea = 20 * 20;
    // Detour's own limit per polygon; dtCreateNavMeshData refuses more.
    cfg.maxVertsPerPoly = 6;
    cfg.detailSampleDist = cfg.cs * 6;
    cfg.detailSampleMaxError = cfg.ch;
    rcCalcBounds(in.vertices.data(), nv, cfg.bmin, cfg.bmax);
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);

    rcContext ctx(false);
    Heightfield solid(rcAllocHeightfield());
    if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) {
        error = "out of memory for a " + std::to_string(cfg.width) + " x " + std::to_string(cfg.height) + " grid";
        return false;
    }
    std::vector<unsigned char> areas(static_cast<size_t>(nt), 0);
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, in.vertices.data(), nv, in.triangles.data(), nt, areas.data());
    // Must follow the slope test, which would mark these triangles walkable again. They are still
    // rasterised, so they block the space they fill; triangles past the end of `walkable` keep the
    // slope's verdict.
    for (int i = 0; i < nt && i < static_cast<int>(in.walkable.size()); ++i)
        if (!in.walkable[static_cast<size_t>(i)]) areas[static_cast<size_t>(i)] = RC_NULL_AREA;
    if (!rcRasterizeTriangles(&ctx, in.vertices.data(), nv, in.triangles.data(), areas.data(), nt, *solid,
                              cfg.walkableClimb)) {
        error = "rasterising the geometry failed";
        return false;
    }
    // The order matters: this filter makes low steps walkable, while the next two take ledges and
    // low ceilings away. Run later, it could undo their work.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

    Compact chf(rcAllocCompactHeightfield());
    Contours cset(rcAllocContourSet());
    PolyMesh pmesh(rcAllocPolyMesh());
    Detail dmesh(rcAllocPolyMeshDetail());
    // The calls run left to right and stop at the first failure, as each reads what the one before
    // wrote. Eroding by the radius keeps an agent's centre clear of walls, and the regions need
    // the distance field.
    if (!chf || !cset || !pmesh || !dmesh ||
        !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf) ||
        !rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf) || !rcBuildDistanceField(&ctx, *chf) ||
        !rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea) ||
        !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset) ||
        !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh) ||
        !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh)) {
        error = "Recast could not build the mesh";
        return false;
    }
    // Recast also reports success for a mesh without polygons.
    if (pmesh->npolys == 0) {
        error = "nothing in the navigation geometry can be walked on";
        return false;
    }
    for (int i = 0; i < pmesh->npolys; ++i)
        pmesh->flags[i] = pmesh->areas[i] == RC_WALKABLE_AREA ? kWalkFlag : 0;

    dtNavMeshCreateParams params{};
    params.verts = pmesh->verts;
    params.vertCount = pmesh->nverts;
    params.polys = pmesh->polys;
    params.polyAreas = pmesh->areas;
    params.polyFlags = pmesh->flags;
    params.polyCount = pmesh->npolys;
    params.nvp = pmesh->nvp;
    params.detailMeshes = dmesh->meshes;
    params.detailVerts = dmesh->verts;
    params.detailVertsCount = dmesh->nverts;
    params.detailTris = dmesh->tris;
    params.detailTriCount = dmesh->ntris;
    // World units here, not the cells used in cfg: 1.8 for the height, not 9.
    params.walkableHeight = s.agentHeight;
    params.walkableRadius = s.agentRadius;
    params.walkableClimb = s.maxClimb;
    rcVcopy(params.bmin, pmesh->bmin);
    rcVcopy(params.bmax, pmesh->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;
    unsigned char* navData = nullptr;
    int navSize = 0;
    if (!dtCreateNavMeshData(&params, &navData, &navSize)) {
        error = "Detour could not lay out the mesh (too many vertices for one tile?)";
        return false;
    }
    // The buffer belongs to Detour's allocator, so it is copied out and handed back with dtFree.
    data.assign(navData, navData + navSize);
    dtFree(navData);
    return true;
}

}  // namespace engine
