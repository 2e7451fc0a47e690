#pragma once
// The navigation mesh from triangles, on Recast: no world involved, so it runs on any thread.

#include "engine/math/math.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

struct NavMeshSettings {
    float agentRadius = 0.4f;
    float agentHeight = 1.8f;
    float maxClimb = 0.4f;    // the highest step an agent walks up
    float maxSlope = 45;      // degrees
    float cellSize = 0.3f;    // horizontal resolution
    float cellHeight = 0.2f;  // vertical resolution
};

struct NavMeshInput {
    std::vector<float> vertices;  // x, y, z
    std::vector<int> triangles;   // cross(b - a, c - a) points out of the surface
    std::vector<uint8_t> walkable;  // per triangle: 1 may be walked on, 0 only blocks

    bool empty() const { return triangles.empty(); }
    // A digest of the input and the settings: equal digests build equal meshes.
    uint64_t Hash(const NavMeshSettings& settings) const;
};

// Builds the data of a one-tile Detour mesh (as dtCreateNavMeshData lays it out). False with
// `error` set when Recast fails or nothing in the input can be walked on.
bool BuildNavMeshData(const NavMeshInput& input, const NavMeshSettings& settings,
                      std::vector<unsigned char>& data, std::string& error);

}  // namespace engine
