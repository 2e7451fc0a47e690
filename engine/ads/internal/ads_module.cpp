// Joins advertising to the program: the back end `--ads` names.

#include "engine/ads/advertising.h"
#include "engine/platform/internal/app.h"

namespace engine::ads {
namespace {

[[maybe_unused]] const bool kRegistered = platform::RegisterModule(
    {"ads", 70,
     [](platform::App& app, std::string& error) {
         auto backend = Advertising::MakeBackend(app.options().ads, app.world());
         if (!backend) {
             error = "--ads: no back end named \"" + app.options().ads + "\"";
             return false;
         }
         app.world().Service<Advertising>().UseBackend(std::move(backend));
         return true;
     },
     nullptr});

}  // namespace
}  // namespace engine::ads
