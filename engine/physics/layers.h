#pragma once
// Layer masks: bit n stands for layer n (0 to 31). Which layers collide with which is the
// physics world's 32 x 32 matrix (PhysicsWorld::SetLayerCollision).

#include <cstdint>
#include <initializer_list>

namespace engine {

struct LayerMask {
    static constexpr uint32_t kNothing = 0;
    static constexpr uint32_t kEverything = 0xffffffffu;
    // Layer 2 is left out of queries that do not name a mask, as objects that never want to
    // be hit by rays (water volumes, pickups) are put there.
    static constexpr int kIgnoreRaycastLayer = 2;
    static constexpr uint32_t kDefaultRaycastLayers = ~(1u << kIgnoreRaycastLayer);

    static constexpr uint32_t Of(int layer) {
        return layer >= 0 && layer < 32 ? (1u << layer) : 0u;
    }
    static constexpr uint32_t Of(std::initializer_list<int> layers) {
        uint32_t m = 0;
        for (int l : layers) m |= Of(l);
        return m;
    }
    static constexpr bool Contains(uint32_t mask, int layer) { return (mask & Of(layer)) != 0; }
};

}  // namespace engine
