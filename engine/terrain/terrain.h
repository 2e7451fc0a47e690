#pragma once
// Ground made from a few numbers: a height profile along x (keys joined by smooth steps),
// valleys cut across it (draws), and deterministic noise whose strength the profile also
// sets. From the same height function it builds the collider (a TerrainCollider on its own
// object) and the drawn surface (one child MeshRenderer per band of x, cut into chunks along
// z so that each chunk is culled on its own and has cells of about `cellSize` metres).
//
// The terrain covers `size` metres from its object's position toward +x and +z; the object
// is not rotated or scaled. Heights are world heights. The children named "Band ..." are the
// terrain's own and are made again by Rebuild.

#include "engine/core/component.h"
#include "engine/render/material.h"

#include <string>
#include <vector>

namespace engine {

// One key of the profile: the ground height at world x, and the noise amplitude there.
struct TerrainKey {
    RECORD(TerrainKey)
    float x = 0;
    float height = 0;
    float roughness = 0;  // metres of noise, peak to peak about twice this
};

// A valley across the profile at world z: between `fromX` and `toX` its floor runs
// linearly from `fromHeight` to `toHeight`, `width` metres across with banks `bankWidth`
// wide on each side. The floor only ever lowers the ground.
struct TerrainDraw {
    RECORD(TerrainDraw)
    float z = 0;
    float width = 20;
    float bankWidth = 15;
    float fromX = 0;
    float toX = -100;
    float fromHeight = 3;
    float toHeight = 5;
};

// The look of the ground from `fromX` down to `toX` (toward −x).
struct TerrainBand {
    RECORD(TerrainBand)
    std::string name;
    float fromX = 0;
    float toX = 0;
    Material material;
    float cellSize = 4;  // metres between drawn vertices
};

class Terrain : public Component {
    COMPONENT(Terrain)
public:
    Vec2 size{100, 100};   // x and z
    float cellSize = 2;    // metres between collider samples
    int seed = 1;
    float noiseScale = 0.04f;  // noise features per metre
    std::vector<TerrainKey> profile;
    std::vector<TerrainDraw> draws;
    std::vector<TerrainBand> bands;

    void Awake() override;

    // The ground height at world (x, z) from the profile, the draws and the noise; the
    // collider and the bands are sampled from this.
    float HeightAt(float x, float z) const;
    // The profile alone at world x (no draws, no noise).
    float ProfileHeight(float x) const;
    // Checks the fields; on a fault returns false with `error` naming the field.
    bool Validate(std::string& error) const;
    // Makes the collider's heights and the bands' children again from the fields.
    void Rebuild();

private:
    float Noise(float x, float z) const;
    void BuildCollider();
    void BuildBands();
    bool built_ = false;
};

}  // namespace engine
