#pragma once
// Marks the colliders of its object (and of its descendants, unless told otherwise) as
// navigation geometry: the navigation mesh is built from them when a scene loads. Surfaces of
// a NotWalkable source block agents but are never walked on (hedgehogs, the tops of crates).

#include "engine/core/component.h"

namespace engine {

enum class NavArea { Walkable, NotWalkable };

}  // namespace engine

REFLECT_ENUM(engine::NavArea, Walkable, NotWalkable)

namespace engine {

class NavMeshSource final : public Component {
    COMPONENT(NavMeshSource)
public:
    NavArea area = NavArea::Walkable;
    bool includeChildren = true;

    void Awake() override;
};

}  // namespace engine
