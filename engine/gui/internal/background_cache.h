#pragma once
// Backgrounds drawn again as they were. The HUD draws the same boxes every frame, and a
// rounded box with a border or an icon is hundreds of triangles worked out with sines,
// normals and a few allocations; what a background becomes depends only on its look, its
// rectangle, the tint and the skin unit, so it is kept under exactly those (compared bit for
// bit) and copied from there. Skins change at run time: a changed look is another key.

#include "engine/gui/internal/draw_list.h"

#include <array>
#include <cstdint>
#include <unordered_map>

namespace engine {

class BackgroundCache {
public:
    // Appends to `out` what `DrawList::Background(r, b, tint, unit)` would.
    void Draw(DrawList& out, const Rect& r, const GUIBackground& b, const Color& tint, float unit);
    // Forgets backgrounds not drawn for a while (a bar that grows makes a new one each frame).
    void EndFrame();
    size_t size() const { return entries_.size(); }

private:
    // Every input of DrawList::Background, as bits.
    using Key = std::array<uint32_t, 36>;
    struct KeyHash {
        size_t operator()(const Key& k) const;
    };
    struct Entry {
        DrawList geometry;
        uint64_t lastUsed = 0;
    };
    std::unordered_map<Key, Entry, KeyHash> entries_;
    size_t vertices_ = 0;  // kept, over all entries
    uint64_t frame_ = 0;
};

}  // namespace engine
