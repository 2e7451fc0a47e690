/*
 * Fills a world by code alone, with fixed numbers, so that two builds place everything alike.
 * Camera, light and environment come first, then the solid shapes through one helper, then the
 * water, particles and sprite, which set their own components up. The objects under the detail
 * marker need its transform as their parent, and its group needs their renderers, so that part
 * runs in a fixed order.
 */
#include "engine/render/internal/render_fixture.h"

#include "engine/core/component.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/lod_group.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/scene_environment.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/water.h"

namespace engine {

namespace {

// Takes `pos` in scene coordinates even under a parent: "Near" is given {9, 1, 8} below a marker
// at {9, 0, 8}, not an offset of {0, 1, 0}. The renderer is returned for what the parameters leave
// out, such as terrain heights or texture scale.
MeshRenderer* Solid(World& w, const char* name, PrimitiveType kind, Vec3 pos, Vec3 size, Color color,
                    TextureKind texture = TextureKind::None, Transform* parent = nullptr) {
    GameObject* o = w.CreateObject(name, parent);
    o->transform().SetPosition(pos);
    auto* mr = o->AddComponent<MeshRenderer>();
    mr->mesh = kind;
    mr->size = size;
    mr->material.color = color;
    mr->material.texture = texture;
    return mr;
}

}  // namespace

// Adds to what the world already holds and clears nothing, so a second call makes a second set of
// objects.
void BuildRenderFixture(World& w) {
    GameObject* camObj = w.CreateObject("Main Camera");
    camObj->SetTag("MainCamera");
    camObj->transform().SetPosition({0, 3, -10});
    // From a height of 3, a pitch of 12 degrees meets y = 0 about 14 units ahead (3 / tan 12°),
    // near z = 4, just behind the main shapes.
    camObj->transform().SetEulerAngles({12, 0, 0});  // looking a little down, along +z
    camObj->AddComponent<Camera>()->fieldOfView = 60;

    GameObject* sun = w.CreateObject("Sun");
    sun->transform().SetEulerAngles({50, 30, 0});
    // The only light made here. RenderSystem::sun takes the first active one, so a light enabled
    // earlier would replace it.
    sun->AddComponent<Light>()->intensity = 0.9f;

    auto* env = w.CreateObject("Environment")->AddComponent<SceneEnvironment>();
    env->fogDensity = 0.01f;

    // Sand in front, a terrain bank rising to the left, water behind.
    auto* ground = Solid(w, "Sand", PrimitiveType::Plane, {0, 0, 0}, {40, 1, 24},
                         {0.78f, 0.7f, 0.52f, 1}, TextureKind::Sand);
    ground->material.textureScale = {6, 4};
    auto* bank = Solid(w, "Bank", PrimitiveType::Terrain, {-16, 0, 2}, {10, 3, 20}, {0.62f, 0.6f, 0.45f, 1},
                       TextureKind::Noise);
    bank->terrainColumns = 3;
    // Three rows of three: each falls from 1 to 0, the low side lying towards the shapes. Another
    // terrainColumns would regroup the same nine values.
    bank->terrainHeights = {1, 0.4f, 0, 1, 0.5f, 0, 1, 0.3f, 0};
    GameObject* sea = w.CreateObject("Sea");
    sea->transform().SetPosition({0, 0.3f, 40});
    // Centred on z = 40 and 56 deep, it starts at z = 12, where the sand (24 deep around 0) ends.
    sea->AddComponent<Water>()->size = {200, 56};

    // In these shapes y is half the height, 1 for a box of 2, to stand them on the sand at 0.
    Solid(w, "Red Box", PrimitiveType::Box, {-3.5f, 1, 0}, {2, 2, 2}, {0.85f, 0.12f, 0.1f, 1}, TextureKind::Checker);
    Solid(w, "Green Sphere", PrimitiveType::Sphere, {0, 1.1f, 0}, {2.2f, 2.2f, 2.2f}, {0.15f, 0.75f, 0.2f, 1});
    Solid(w, "Blue Cylinder", PrimitiveType::Cylinder, {3.5f, 1.1f, 0}, {1.8f, 2.2f, 1.8f}, {0.12f, 0.2f, 0.85f, 1});
    Solid(w, "Capsule", PrimitiveType::Capsule, {6.5f, 1, 3}, {0.8f, 2, 0.8f}, {0.4f, 0.42f, 0.2f, 1});
    Solid(w, "Wedge", PrimitiveType::Wedge, {-7, 0.5f, 2}, {2, 1, 2}, {0.55f, 0.4f, 0.25f, 1}, TextureKind::Planks);

    // A row of posts: one instanced batch.
    for (int i = 0; i < 24; ++i)
        Solid(w, "Post", PrimitiveType::Box, {-11.5f + static_cast<float>(i), 0.4f, 9}, {0.15f, 0.8f, 0.15f},
              {0.3f, 0.28f, 0.26f, 1});

    // A marker with two levels of detail: near it is a tall box, far a low one.
    GameObject* marker = w.CreateObject("Marker");
    marker->transform().SetPosition({9, 0, 8});
    auto* nearMr = Solid(w, "Near", PrimitiveType::Box, {9, 1, 8}, {1, 2, 1}, {0.9f, 0.8f, 0.1f, 1},
                         TextureKind::Stripes, &marker->transform());
    auto* farMr = Solid(w, "Far", PrimitiveType::Box, {9, 0.5f, 8}, {1, 1, 1}, {0.9f, 0.8f, 0.1f, 1},
                        TextureKind::None, &marker->transform());
    auto* lod = marker->AddComponent<LODGroup>();
    // Levels run from the larger threshold to the smaller, near box first.
    lod->SetLODs({LOD(0.2f, {nearMr}), LOD(0.02f, {farMr})});

    GameObject* smoke = w.CreateObject("Smoke");
    smoke->transform().SetPosition({-9, 0.5f, 14});
    auto* plume = smoke->AddComponent<ParticleSystem>();
    plume->effect = "smoke";
    plume->Emit(8);  // already smoking in the first frame

    GameObject* flare = w.CreateObject("Flare");
    flare->transform().SetPosition({7, 4.5f, 12});
    auto* sprite = flare->AddComponent<SpriteRenderer>();
    sprite->sprite = {"flash", 0};
    sprite->size = {1.5f, 1.5f};
    // Additive sprites are drawn after the blended ones, so this covers that part of the billboard
    // pass.
    sprite->additive = true;
    sprite->color = {1, 0.9f, 0.6f, 1};
}

}  // namespace engine
