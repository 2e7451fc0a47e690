#pragma once
// The GL side of the renderer: shaders, meshes and textures on the GPU, and the passes of a
// frame. One per RenderSystem, made when a context is first current. Internal to
// engine/render.
//
// Per camera, in order of depth: clear, opaque meshes in instanced batches (near batches
// first), the sky where they left the background, blended meshes back to front, the water, particles and sprites (blended ones back to front,
// then additive ones), the underwater tint, and the camera's screen overlays. Overlays on no
// camera follow every camera. The GL state is left at its defaults (no depth test, blending
// or culling; program and vertex array 0), with the frame target bound, for the GUI.

#include "engine/platform/internal/app.h"
#include "engine/render/internal/render_system.h"
#include "engine/render/internal/shader.h"

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

struct Mesh;
class ScreenOverlay;

class GLRenderer {
public:
    // Compiles the shaders for the current context (desktop or ES); null with `error` set.
    static std::unique_ptr<GLRenderer> Create(std::string& error);
    ~GLRenderer();
    GLRenderer(const GLRenderer&) = delete;
    GLRenderer& operator=(const GLRenderer&) = delete;

    // With `pixels` false every pass is drawn with its state and geometry, and a stand-in for
    // each blend the frame did not use, into no pixels: the driver builds its shader variants
    // (on a software renderer a first draw compiles them, a tenth of a second) and meshes go
    // up. What is in the target afterwards is of no use.
    void Draw(const RenderSystem& rs, platform::FrameTarget target, RenderSystem::Stats& stats, bool pixels = true);
    // A frame hidden by a cover drawn over it later (ScreenCover): black, nothing drawn.
    void DrawCovered(const RenderSystem& rs, platform::FrameTarget target);
    // The program opaque meshes are drawn with (for benchmarks that draw the same way); those in
    // a LOD cross-fade take another, which dithers.
    unsigned meshProgram() const { return meshShader_.id(); }

private:
    GLRenderer() = default;
    bool Init(std::string& error);

    struct GpuMesh {
        std::weak_ptr<const Mesh> owner;
        unsigned vao = 0, vbo = 0, ibo = 0;
        int indexCount = 0;
    };
    struct Frame;  // what one camera's passes share

    GpuMesh& Upload(const std::shared_ptr<const Mesh>& mesh);
    void ReleaseUnused();
    void EnsureTextures(const RenderSystem& rs);
    unsigned AtlasTexture(const std::string& name);
    void DrawCamera(const RenderSystem& rs, const class Camera& cam, platform::FrameTarget target,
                    RenderSystem::Stats& stats);
    void DrawSky(Frame& f);
    // Opaque meshes, then the sky when asked (it fills what they left), then blended meshes.
    void DrawMeshes(Frame& f, RenderSystem::Stats& stats, bool skyAfterOpaque);
    void DrawWater(Frame& f, RenderSystem::Stats& stats);
    void DrawBillboards(Frame& f, RenderSystem::Stats& stats);
    void DrawOverlay(Vec4 color, float strength, int blend, int shape);
    void DrawScreenOverlay(const ScreenOverlay& o);
    void SetFrameUniforms(ShaderProgram& p, const Frame& f);
    void SetSkyUniforms(ShaderProgram& p, const Frame& f);
    void UpdateSkyTable(Vec3 sky, Vec3 horizon, bool fog);

    bool gles_ = false;
    bool pixels_ = true;  // see Draw
    // Sets the scissor, or while drawing without pixels an empty one.
    void Scissor(int x, int y, int w, int h) const;
    ShaderProgram meshShader_, fadingMeshShader_, skyShader_, clearSkyShader_, waterShader_, billboardShader_, overlayShader_;
    std::unordered_map<const Mesh*, GpuMesh> meshes_;
    std::map<int, unsigned> textures_;  // by TextureKind
    std::map<std::string, unsigned> atlases_;
    unsigned cloudTexture_ = 0;
    int textureVersion_ = -1;
    unsigned instanceBuffer_ = 0;
    unsigned quadVao_ = 0, quadVbo_ = 0, billboardBuffer_ = 0;
    unsigned emptyVao_ = 0;
    unsigned skyVao_ = 0, skyVbo_ = 0, skyIbo_ = 0;
    int skyIndexCount_ = 0, skyCloudlessCount_ = 0;
    // The sky's colour and fog by height, remade when the environment's colours change.
    unsigned skyTable_ = 0;
    Vec3 skyTableSky_{}, skyTableHorizon_{};
    bool skyTableFog_ = false;
    std::vector<float> scratch_;
};

}  // namespace engine
