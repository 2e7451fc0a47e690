/*
 * Passes the request on to the render system of the given world.
 */
#include "engine/render/screen_cover.h"

#include "engine/render/internal/render_system.h"

namespace engine {

void ScreenCover::CoverThisFrame(World& world) { world.Service<RenderSystem>().CoverThisFrame(); }

}  // namespace engine
