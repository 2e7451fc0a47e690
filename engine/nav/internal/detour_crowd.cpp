/*
 * Turns built mesh bytes into a Detour mesh with a query and a crowd on top, and fills in the
 * parameters agents join the crowd with. The result is handed out only when every step has
 * succeeded.
 */
#include "engine/nav/internal/detour_crowd.h"

#include <DetourAlloc.h>

#include <cstring>

namespace engine::nav_detail {

bool MakeDetourCrowd(const std::vector<unsigned char>& bytes, int maxAgents, int maxQueryNodes, DetourCrowd& out) {
    out = {};
    auto* data = static_cast<unsigned char*>(dtAlloc(static_cast<int>(bytes.size()), DT_ALLOC_PERM));
    if (!data) return false;
    // The mesh gets its own copy, allocated with dtAlloc because DT_TILE_FREE_DATA makes Detour
    // release it along with the tile.
    std::memcpy(data, bytes.data(), bytes.size());
    dtNavMesh* mesh = dtAllocNavMesh();
    if (!mesh || dtStatusFailed(mesh->init(data, static_cast<int>(bytes.size()), DT_TILE_FREE_DATA))) {
        dtFreeNavMesh(mesh);
        dtFree(data);  // not taken by a mesh that refused it
        return false;
    }
    dtNavMeshQuery* query = dtAllocNavMeshQuery();
    dtCrowd* crowd = dtAllocCrowd();
    if (!query || dtStatusFailed(query->init(mesh, maxQueryNodes)) || !crowd || !crowd->init(maxAgents, 2.0f, mesh)) {
        // The query and crowd refer to the mesh, so they go first. The mesh owns the data by now
        // and frees it itself.
        dtFreeCrowd(crowd);
        dtFreeNavMeshQuery(query);
        dtFreeNavMesh(mesh);
        return false;
    }
    // The crowd's default avoidance, a little finer than Detour's lowest setting.
    dtObstacleAvoidanceParams avoid = *crowd->getObstacleAvoidanceParams(0);
    avoid.adaptiveDivs = 7;
    avoid.adaptiveRings = 2;
    avoid.adaptiveDepth = 3;
    crowd->setObstacleAvoidanceParams(0, &avoid);
    // Only polygons whose flags include bit 1 are open to this filter.
    crowd->getEditableFilter(0)->setIncludeFlags(1);
    out = {mesh, query, crowd};
    return true;
}

void SetAgentSizeAndPace(dtCrowdAgentParams& p, float radius, float height, float acceleration, float speed) {
    p.radius = radius;
    p.height = height;
    p.maxAcceleration = acceleration;
    p.maxSpeed = speed;
    // Both ranges scale with the agent: radius 0.5 gives 6 and 15.
    p.collisionQueryRange = radius * 12;
    p.pathOptimizationRange = radius * 30;
}

dtCrowdAgentParams MakeAgentParams(float radius, float height, float acceleration, float speed) {
    dtCrowdAgentParams p{};
    SetAgentSizeAndPace(p, radius, height, acceleration, speed);
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                    DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
    // Selects the avoidance slot that MakeDetourCrowd tuned.
    p.obstacleAvoidanceType = 0;
    p.separationWeight = 2;
    return p;
}

}  // namespace engine::nav_detail
