// Refuses a scene whose ground cannot be made, naming the object and the field, before any of
// its objects exist (a terrain made later, by instantiation, logs and stays flat instead).

#include "engine/data/internal/yaml_scene_source.h"
#include "engine/terrain/terrain.h"

namespace engine {
namespace {

[[maybe_unused]] const bool gRegistered = AddScenePrepareStep(
    [](const SceneData& scene, std::string& error) -> std::function<void(World&)> {
        for (const auto& object : scene.objects)
            for (const auto& component : object->components())
                if (auto* terrain = dynamic_cast<const Terrain*>(component.get())) {
                    std::string fault;
                    if (terrain->Validate(fault)) continue;
                    error = "scene \"" + scene.name + "\": " + object->path() + ":Terrain." + fault;
                    return nullptr;
                }
        return nullptr;
    });

}  // namespace
}  // namespace engine
