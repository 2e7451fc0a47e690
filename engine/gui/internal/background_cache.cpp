#include "engine/gui/internal/background_cache.h"

#include <bit>
#include <cassert>

namespace engine {

namespace {

// Kept this many frames after their last use; past `kMostVertices` kept (a menu animating
// many boxes, each a new key each frame) everything is dropped rather than searched for the
// oldest. The game's HUD keeps about 4 000.
constexpr uint64_t kKeepFrames = 60;
constexpr size_t kMostVertices = 65536;

struct KeyWriter {
    uint32_t* at;
    void Put(float v) { *at++ = std::bit_cast<uint32_t>(v); }
    void Put(int v) { *at++ = static_cast<uint32_t>(v); }
    void Put(const Color& c) { Put(c.r), Put(c.g), Put(c.b), Put(c.a); }
};

}  // namespace

size_t BackgroundCache::KeyHash::operator()(const Key& k) const {
    uint64_t h = 0xcbf29ce484222325ull;
    for (uint32_t w : k) h = (h ^ w) * 0x100000001b3ull;
    return static_cast<size_t>(h ^ (h >> 29));
}

void BackgroundCache::Draw(DrawList& out, const Rect& r, const GUIBackground& b, const Color& tint, float unit) {
    // What draws nothing is not worth a key.
    if (r.width <= 0 || r.height <= 0 || b.empty()) return;
    Key key{};
    KeyWriter w{key.data()};
    w.Put(r.x), w.Put(r.y), w.Put(r.width), w.Put(r.height);
    w.Put(tint);
    w.Put(unit);
    w.Put(b.color);
    w.Put(static_cast<int>(b.gradient));
    w.Put(b.gradientColor);
    w.Put(b.cornerRadius), w.Put(b.borderWidth);
    w.Put(b.borderColor);
    w.Put(static_cast<int>(b.icon));
    w.Put(b.iconColor);
    w.Put(b.iconAccent);
    w.Put(b.iconScale), w.Put(b.iconOffset.x), w.Put(b.iconOffset.y);
    assert(w.at == key.data() + key.size());
    auto [it, made] = entries_.try_emplace(key);
    if (made) {
        it->second.geometry.Background(r, b, tint, unit);
        vertices_ += it->second.geometry.vertices.size();
    }
    it->second.lastUsed = frame_;
    out.Append(it->second.geometry);
}

void BackgroundCache::EndFrame() {
    ++frame_;
    if (vertices_ > kMostVertices) {
        entries_.clear();
        vertices_ = 0;
        return;
    }
    if (frame_ % kKeepFrames != 0) return;
    std::erase_if(entries_, [&](const auto& e) {
        if (e.second.lastUsed + kKeepFrames >= frame_) return false;
        vertices_ -= e.second.geometry.vertices.size();
        return true;
    });
}

}  // namespace engine
