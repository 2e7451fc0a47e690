/*
 * Registers a light with the render system while it is enabled; disabling tolerates that service
 * being gone.
 */
#include "engine/render/light.h"

#include "engine/render/internal/render_system.h"

namespace engine {

void Light::OnEnable() { world().Service<RenderSystem>().Add(this); }

void Light::OnDisable() {
    if (auto* rs = world().FindService<RenderSystem>()) rs->Remove(this);
}

}  // namespace engine

REFLECT(engine::Light, FIELDS(color, intensity))
