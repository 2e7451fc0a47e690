#pragma once
// The scene's light and air: ambient light, fog, the sky's colours and its cloud layer. The
// first active one in the world applies; a scene without one gets these defaults.

#include "engine/core/component.h"

namespace engine {

class SceneEnvironment : public Component {
    COMPONENT(SceneEnvironment)
public:
    Color ambientLight{0.42f, 0.44f, 0.47f, 1};
    bool fog = true;
    Color fogColor{0.62f, 0.65f, 0.68f, 1};
    float fogDensity = 0.006f;  // exponential squared: visibility falls off as exp(-(d·density)²)
    Color skyColor{0.45f, 0.52f, 0.6f, 1};  // overhead
    Color horizonColor{0.7f, 0.73f, 0.76f, 1};
    float sunSize = 0.03f;  // disc radius, in radians of sky
    bool clouds = true;
    Color cloudColor{0.86f, 0.87f, 0.89f, 1};
    float cloudCover = 0.55f;  // 0 clear, 1 overcast
    float cloudHeight = 400;   // metres above the camera
    float cloudScale = 0.0015f;  // noise repeats per metre of cloud layer
    Vec2 cloudSpeed{6, 2};       // metres per second along x and z
};

}  // namespace engine
