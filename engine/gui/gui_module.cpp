// Joins the GUI to the program: every world the app runs gets its GUI system.

#include "engine/core/component.h"
#include "engine/gui/internal/font.h"
#include "engine/gui/internal/gui_system.h"
#include "engine/platform/internal/app.h"

namespace engine {
namespace {

[[maybe_unused]] const bool kRegistered = platform::RegisterModule(
    {"gui", 60,
     [](platform::App& app, std::string&) {
         app.world().Service<GuiSystem>();
         return true;
     },
     nullptr, false,
     // The font files are read while the window is made, not in the first frame's first text.
     [](platform::App&) { FontFace::Get(FontStyle::Normal); }});

}  // namespace
}  // namespace engine
