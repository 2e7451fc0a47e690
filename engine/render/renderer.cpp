#include "engine/render/renderer.h"

#include "engine/render/internal/render_system.h"

namespace engine {

bool Renderer::isVisible() const {
    const RenderSystem* rs = world().FindService<RenderSystem>();
    return rs && rs->IsVisible(*this);
}

void Renderer::OnEnable() { world().Service<RenderSystem>().Add(this); }

void Renderer::OnDisable() {
    if (auto* rs = world().FindService<RenderSystem>()) rs->Remove(this);
}

}  // namespace engine

REFLECT(engine::Renderer)
