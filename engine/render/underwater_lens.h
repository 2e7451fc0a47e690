#pragma once
// Ties a camera to the water planes it can dive under. A camera named by a lens is tinted
// only by the listed planes; cameras that no lens names are tinted by any water.

#include "engine/core/component.h"

#include <vector>

namespace engine {

class UnderwaterLens : public Component {
    COMPONENT(UnderwaterLens)
public:
    std::vector<Ref<GameObject>> waterPlanes;  // objects carrying Water (on them or below)
    Ref<GameObject> mainCamera;                // the object carrying the Camera
};

}  // namespace engine
