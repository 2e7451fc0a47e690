// Joins the renderer to the program: the fixture scene, and the renderer itself when the
// program has a GL context (so the world's first frame already draws, cameras or not).

#include "engine/platform/internal/app.h"
#include "engine/render/internal/render_fixture.h"
#include "engine/render/internal/render_system.h"

namespace {

[[maybe_unused]] const bool registered = engine::platform::RegisterModule({
    "render",
    50,
    [](engine::platform::App& app, std::string&) {
        app.world().scenes.RegisterCodeScene(engine::kRenderFixtureScene, engine::BuildRenderFixture);
        if (app.hasGL()) app.world().Service<engine::RenderSystem>();
        return true;
    },
    nullptr,
});

}  // namespace
