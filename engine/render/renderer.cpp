/*
 * Enters each renderer in the world's render system while it is enabled, asks that system about
 * visibility, and caches the LOD group lookup.
 */
#include "engine/render/renderer.h"

#include "engine/render/internal/render_system.h"
#include "engine/render/lod_group.h"

namespace engine {

bool Renderer::isVisible() const {
    const RenderSystem* rs = world().FindService<RenderSystem>();
    return rs && rs->IsVisible(*this);
}

const LODGroup* Renderer::lodGroup() const {
    const uint64_t lineage = transform().lineageVersion();
    const uint64_t generation = LODGroup::generation();
    // The known flag makes null a cached answer too, so a renderer without a group does not search
    // its ancestors on every call.
    if (!lod_.known || lod_.lineage != lineage || lod_.generation != generation) {
        lod_.group = GetComponentInParent<LODGroup>();
        lod_.lineage = lineage;
        lod_.generation = generation;
        lod_.known = true;
    }
    return lod_.group;
}

void Renderer::OnEnable() { world().Service<RenderSystem>().Add(this); }

void Renderer::OnDisable() {
    if (auto* rs = world().FindService<RenderSystem>()) rs->Remove(this);
}

}  // namespace engine

REFLECT(engine::Renderer)
