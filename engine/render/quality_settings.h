#pragma once
// Graphics quality levels for the running program: "Low", "Med" and "High". The current
// level decides how much the renderer draws; it is not stored, and every program starts at
// the highest level.

#include <string>
#include <vector>

namespace engine {

struct QualityLevel {
    std::string name;
    float lodBias = 1;          // multiplies an object's screen height before LOD selection
    float particleDensity = 1;  // share of particles emitted
    bool clouds = true;         // the sky draws its cloud layer
    bool waterWaves = true;     // the water surface moves
    int textureSize = 64;       // texels per side of the procedural textures
};

class QualitySettings {
public:
    static const std::vector<std::string>& names();
    static int GetQualityLevel();
    // Clamps to the known levels. `applyExpensiveChanges` rebuilds the textures now rather
    // than when they are next needed; both end in the same picture.
    static void SetQualityLevel(int index, bool applyExpensiveChanges = true);
    static const QualityLevel& current();
    static const QualityLevel& level(int index);
    // Bumped on every change, so that cached GPU resources know to rebuild.
    static int version();
};

}  // namespace engine
