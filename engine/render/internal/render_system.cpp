#include "engine/render/internal/render_system.h"

#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/thread_clock.h"
#include "engine/platform/internal/gl.h"
#include "engine/platform/platform.h"
#include "engine/platform/internal/screenshot.h"
#include "engine/render/camera.h"
#include "engine/render/internal/gl_renderer.h"
#include "engine/render/light.h"
#include "engine/render/lod_group.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/quality_settings.h"
#include "engine/render/renderer.h"
#include "engine/render/scene_environment.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/underwater_lens.h"
#include "engine/render/water.h"

#include <SDL.h>

#include <algorithm>
#include <iterator>
#include <utility>

namespace engine {

RenderSystem::RenderSystem(World& world) : world_(world) {
    // Made while the first scene loads: the first frame then only uploads them.
    if (SDL_GL_GetCurrentContext())
        textureSet_ = std::async(std::launch::async, GenerateTextureSet, QualitySettings::current().textureSize);
}

std::optional<TextureSet> RenderSystem::TakeTextureSet(int size) const {
    if (!textureSet_.valid()) return std::nullopt;
    TextureSet set = textureSet_.get();
    if (set.size != size) return std::nullopt;
    return set;
}

RenderSystem::~RenderSystem() = default;

std::vector<Camera*> RenderSystem::ActiveCameras() const {
    std::vector<Camera*> out;
    for (Camera* c : cameras_)
        if (c->isActiveAndEnabled()) out.push_back(c);
    std::stable_sort(out.begin(), out.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
    return out;
}

Light* RenderSystem::sun() const {
    for (Light* l : lights_)
        if (l->isActiveAndEnabled()) return l;
    return nullptr;
}

const SceneEnvironment* RenderSystem::environment() const { return world_.FindObjectOfType<SceneEnvironment>(); }

const Water* RenderSystem::UnderwaterFor(const Camera& camera) const {
    Vec3 eye = camera.transform().position();
    for (auto* lens : world_.FindObjectsOfType<UnderwaterLens>()) {
        if (!lens->enabled() || lens->mainCamera.get() != &camera.gameObject()) continue;
        for (const Ref<GameObject>& plane : lens->waterPlanes) {
            if (!plane) continue;
            for (Water* w : plane->GetComponentsInChildren<Water>())
                if (w->isActiveAndEnabled() && w->IsBelowSurface(eye)) return w;
        }
        return nullptr;  // a lens names this camera: only its planes count
    }
    for (Water* w : waters_)
        if (w->isActiveAndEnabled() && w->IsBelowSurface(eye)) return w;
    return nullptr;
}

bool RenderSystem::IsVisibleTo(const Renderer& r, const Camera& camera) const {
    if (!camera.DrawsLayer(r.gameObject().layer())) return false;
    if (!camera.SeesBounds(r.bounds())) return false;
    const LODGroup* group = r.lodGroup();
    return !group || !group->isActiveAndEnabled() || group->Shows(camera, r);
}

bool RenderSystem::Draws(const Renderer& r, const Camera& camera) const {
    if (culling_) return IsVisibleTo(r, camera);
    if (!camera.DrawsLayer(r.gameObject().layer())) return false;
    const LODGroup* group = r.lodGroup();
    return !group || !group->isActiveAndEnabled() || group->Shows(camera, r);
}

bool RenderSystem::IsVisible(const Renderer& r) const {
    if (!r.alive() || !r.isActiveAndEnabled()) return false;
    for (Camera* c : cameras_)
        if (c->isActiveAndEnabled() && IsVisibleTo(r, *c)) return true;
    return false;
}

void RenderSystem::Add(Renderer* r) {
    if (!enrolled_.insert(r).second) return;
    renderers_.push_back(r);
    if (auto* ps = dynamic_cast<ParticleSystem*>(r)) particles_.push_back(ps), billboards_.push_back({r, ps, nullptr});
    else if (auto* mr = dynamic_cast<MeshRenderer*>(r)) meshes_.push_back(mr);
    else if (auto* w = dynamic_cast<Water*>(r)) waters_.push_back(w);
    else if (auto* sr = dynamic_cast<SpriteRenderer*>(r)) billboards_.push_back({r, nullptr, sr});
}

namespace {
// A renderer is in each list at most once, and what leaves has mostly just come (rounds, muzzle
// flashes, effects): the search starts from the end.
template <class List, class Same>
void EraseFromEnd(List& list, Same same) {
    auto it = std::find_if(list.rbegin(), list.rend(), same);
    if (it != list.rend()) list.erase(std::next(it).base());
}
}  // namespace

void RenderSystem::Remove(Renderer* r) {
    if (!enrolled_.erase(r)) return;
    // By address, so that it holds even once the object is no longer whole.
    auto same = [r](auto* x) { return static_cast<Renderer*>(x) == r; };
    EraseFromEnd(renderers_, same);
    EraseFromEnd(particles_, same);
    EraseFromEnd(meshes_, same);
    EraseFromEnd(waters_, same);
    EraseFromEnd(billboards_, [r](const Billboard& b) { return b.renderer == r; });
}

void RenderSystem::Animate(World&, float dt) {
    if (dt <= 0) return;
    // A copy: simulation never enables or disables renderers, but stay safe against hooks.
    simulating_ = particles_;
    for (ParticleSystem* ps : simulating_)
        if (ps->alive() && ps->isActiveAndEnabled()) ps->Simulate(dt, random_);
}

platform::FrameTarget RenderSystem::target() const {
    if (target_.width > 0) return target_;
    if (auto* app = platform::App::Current()) return app->frameTarget();
    return {};
}

void RenderSystem::Render(World& world) {
    stats_ = {};
    const double start = ThreadCpuMs();
    Draw(world);
    stats_.renderCpuMs = static_cast<float>(ThreadCpuMs() - start);
}

void RenderSystem::Draw(World&) {
    const bool covered = std::exchange(covered_, false);
    if (!drawing_ || glFailed_ || !SDL_GL_GetCurrentContext()) return;
    platform::FrameTarget t = target();
    if (t.width <= 0 || t.height <= 0) return;
    if (!gl_) {
        std::string error;
        gl_ = GLRenderer::Create(error);
        if (!gl_) {
            // Without working shaders the game still runs; it only shows nothing of the world.
            log::Error("renderer: " + error);
            glFailed_ = true;
            return;
        }
    }
    if (covered) {
        // Once per cover (and scene), every pass is drawn into no pixels: the driver builds the
        // shader variants and takes up the meshes now, not on the first frame that shows.
        if (!warmed_) {
            Stats ignored;
            gl_->Draw(*this, worldTarget_.Begin(t, platform::Display().renderScale), ignored, false);
            worldTarget_.End(t);
            warmed_ = true;
        }
        gl_->DrawCovered(*this, t);
        return;
    }
    warmed_ = false;
    // The world at the player's render scale, scaled up into the frame for the GUI on top.
    gl_->Draw(*this, worldTarget_.Begin(t, platform::Display().renderScale), stats_);
    worldTarget_.End(t);
}

bool RenderSystem::WriteScreenshot(const std::string& path, std::string& error) const {
    return platform::WriteFramebufferPng(target(), path, error);
}

void RenderSystem::EndFrame(World&) {
    covered_ = false;  // said for one frame only, also when it was not drawn
    auto pending = std::move(captures_);
    captures_.clear();
    for (const std::string& path : pending) {
        std::string error;
        if (!WriteScreenshot(path, error)) log::Warning(error);
    }
}

}  // namespace engine
