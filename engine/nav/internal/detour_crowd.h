#pragma once
// The Detour objects behind the navigation mesh, made the one way the engine makes them, so
// that a measurement of Detour without the engine's agents does the same work.

#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <vector>

namespace engine::nav_detail {

struct DetourCrowd {
    dtNavMesh* mesh = nullptr;
    dtNavMeshQuery* query = nullptr;
    dtCrowd* crowd = nullptr;
};

// A mesh from built mesh data, its query and a crowd for `maxAgents` with the engine's
// avoidance settings; the caller frees the three. False, with nothing left to free, when
// Detour refuses the data.
bool MakeDetourCrowd(const std::vector<unsigned char>& bytes, int maxAgents, int maxQueryNodes, DetourCrowd& out);

// An agent's size and pace as the crowd is told them; the rest of `p` is left as it is.
void SetAgentSizeAndPace(dtCrowdAgentParams& p, float radius, float height, float acceleration, float speed);
// What every agent is made with: its size and pace, and how it steers.
dtCrowdAgentParams MakeAgentParams(float radius, float height, float acceleration, float speed);

}  // namespace engine::nav_detail
