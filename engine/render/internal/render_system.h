#pragma once
// The world's renderer: it knows every enabled camera, renderer, light and particle system,
// advances particles in the animation step, and in the render step draws every camera into
// the frame target when a GL context is current. Without one it draws nothing, while
// visibility, LOD selection and particles work the same.
//
// Made on first use by the components that need it: world.Service<RenderSystem>().

#include "engine/core/world.h"
#include "engine/platform/internal/app.h"
#include "engine/render/internal/world_target.h"
#include "engine/render/procedural_textures.h"

#include <future>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

namespace engine {

class Camera;
class Light;
class MeshRenderer;
class ParticleSystem;
class Renderer;
class SceneEnvironment;
class SpriteRenderer;
class Water;
class GLRenderer;

class RenderSystem final : public Subsystem {
public:
    explicit RenderSystem(World& world);
    ~RenderSystem() override;

    void Animate(World& world, float dt) override;
    void Render(World& world) override;
    void EndFrame(World& world) override;
    void SceneLoaded(World&) override { warmed_ = false; }

    // ---- registration (from the components' OnEnable / OnDisable) ----
    void Add(Camera* c) { Insert(cameras_, c); }
    void Remove(Camera* c) { Erase(cameras_, c); }
    void Add(Renderer* r);
    void Remove(Renderer* r);
    void Add(Light* l) { Insert(lights_, l); }
    void Remove(Light* l) { Erase(lights_, l); }

    // Enabled cameras on active objects, in drawing order (depth, then enabling order).
    std::vector<Camera*> ActiveCameras() const;
    // Every enabled camera in the order it was enabled.
    const std::vector<Camera*>& cameras() const { return cameras_; }
    const std::vector<Renderer*>& renderers() const { return renderers_; }
    // The same renderers by what draws them, each list in the order of `renderers()`: the
    // passes walk only their own (a cast that misses is dear, and a frame has thousands).
    const std::vector<MeshRenderer*>& meshRenderers() const { return meshes_; }
    const std::vector<Water*>& waters() const { return waters_; }
    // Particle systems and sprites together, drawn by one pass: each entry is one of the two.
    struct Billboard {
        Renderer* renderer;
        ParticleSystem* particles;  // or null
        SpriteRenderer* sprite;     // or null
    };
    const std::vector<Billboard>& billboards() const { return billboards_; }
    Light* sun() const;
    // The world's first active SceneEnvironment, or null for the defaults.
    const SceneEnvironment* environment() const;
    // The water a camera is under, or null.
    const Water* UnderwaterFor(const Camera& camera) const;

    bool IsVisible(const Renderer& r) const;
    bool IsVisibleTo(const Renderer& r, const Camera& camera) const;
    // Culling by the view volume, on by default. Off, everything the layer mask and LOD groups
    // allow is drawn: the same picture at a higher cost (tests compare the two).
    void SetCulling(bool on) { culling_ = on; }
    bool culling() const { return culling_; }
    // Whether the renderer draws `r` for `camera`: IsVisibleTo, without the view-volume test
    // while culling is off.
    bool Draws(const Renderer& r, const Camera& camera) const;

    // Where the picture goes when no App supplies the frame target (tests with their own
    // context). Width 0 means "ask the App".
    void SetTarget(platform::FrameTarget target) { target_ = target; }
    platform::FrameTarget target() const;
    // Where the last frame's world was drawn: the frame target at full render scale
    // (platform::Display().renderScale), else the scaled buffer (docs/rendering.md).
    const platform::FrameTarget& worldTarget() const { return worldTarget_.current(); }

    // Writes the finished frame (GUI included) as a PNG at the end of this frame.
    void CaptureScreenshot(std::string path) { captures_.push_back(std::move(path)); }
    // Reads the frame target now and writes it; false with `error` set when there is no
    // picture or the file cannot be written.
    bool WriteScreenshot(const std::string& path, std::string& error) const;

    // Counts of the last drawn frame, for benchmarks.
    struct Stats {
        int cameras = 0;
        int drawCalls = 0;
        int instances = 0;
        int particles = 0;
        int particlesThinned = 0;  // left out to keep their fill within budget
        float particleFill = 0;    // screens of pixels the particles would cover, each layer counted
        long long triangles = 0;  // of meshes and water, as submitted
        // Milliseconds per pass, measured only while pass timing is on (each pass is then
        // waited for, which makes the frame slower): sky, opaque and blended meshes, water,
        // particles and sprites, overlays.
        float skyMs = 0, meshMs = 0, waterMs = 0, billboardMs = 0, overlayMs = 0;
        // The calling thread's processor time in the same passes, measured with them.
        float skyCpuMs = 0, meshCpuMs = 0, waterCpuMs = 0, billboardCpuMs = 0, overlayCpuMs = 0;
        // The calling thread's processor time in the render step, always measured: on a
        // software driver the main thread holds the frame, and this is its share of it.
        float renderCpuMs = 0;
    };
    void SetPassTiming(bool on) { passTiming_ = on; }
    // Screens' worth of pixels particles may cover, each layer counted, before the renderer
    // thins them out (leaving out a share and making the rest denser to match); 1.5 unless set.
    void SetParticleFillBudget(float screens) { particleFillBudget_ = screens; }
    float particleFillBudget() const { return particleFillBudget_; }
    // The frame being built is hidden by something drawn over all of it (ScreenCover): its
    // render step clears the frame to black instead of drawing the cameras.
    void CoverThisFrame() { covered_ = true; }
    bool coveredThisFrame() const { return covered_; }
    // Off, the render step draws nothing (benchmarks reach a late moment of a scene quickly).
    void SetDrawing(bool on) { drawing_ = on; }
    bool passTiming() const { return passTiming_; }
    const Stats& stats() const { return stats_; }
    // The GL side, once a frame was drawn with a context; null before or without one.
    const GLRenderer* glRenderer() const { return gl_.get(); }

    // The textures made on a worker thread since this system was made with a context current;
    // empty when they were already taken or were made for another size.
    std::optional<TextureSet> TakeTextureSet(int size) const;

    World& world() const { return world_; }
    float renderTime() const { return static_cast<float>(world_.time.time); }

private:
    void Draw(World& world);
    template <class T>
    static void Insert(std::vector<T*>& v, T* x) {
        for (T* y : v)
            if (y == x) return;
        v.push_back(x);
    }
    template <class T>
    static void Erase(std::vector<T*>& v, T* x) {
        std::erase(v, x);
    }

    World& world_;
    std::vector<Camera*> cameras_;
    std::vector<Renderer*> renderers_;
    // The same renderers, for the test of membership: a scene enables thousands, and a
    // search of the list for each made loading quadratic.
    std::unordered_set<const Renderer*> enrolled_;
    // The particle systems among the renderers, in the same order: the frame's simulation
    // reaches them without testing every renderer's type.
    std::vector<ParticleSystem*> particles_;
    std::vector<MeshRenderer*> meshes_;
    std::vector<Water*> waters_;
    std::vector<Billboard> billboards_;
    std::vector<ParticleSystem*> simulating_;  // the frame's copy, its storage kept
    std::vector<Light*> lights_;
    std::unique_ptr<GLRenderer> gl_;
    bool glFailed_ = false;
    platform::FrameTarget target_;
    WorldTarget worldTarget_;
    std::vector<std::string> captures_;
    Stats stats_;
    bool passTiming_ = false;
    bool drawing_ = true;
    bool covered_ = false;
    // The world was drawn without pixels under a cover since the last scene load or the last
    // frame drawn in full: its shaders' variants are built and its meshes taken up.
    bool warmed_ = false;
    float particleFillBudget_ = 1.5f;
    bool culling_ = true;
    Rng random_{0x5eed};
    mutable std::future<TextureSet> textureSet_;
};

}  // namespace engine
