// The cost of a whole frame of a scene in the real program (a window on whatever video driver is
// set: SDL's offscreen one, or X under Xvfb), against a baseline built from that frame's own
// geometry: the same visible triangles, in world space, drawn with one draw call and the same
// mesh shader, at the same size, with the same swap and frame pacing. Optionally the time of each
// render pass, measured with the pass timer on after the plain frames. Between the two it runs
// as many frames again without drawing the world: the game, its GUI and the swap alone.
//
//   bench_frame_bench --scene NAME [--size WxH] [--warmup N] [--frames N] [--passes N]
//                     [--render-scale PERCENT]
//
// Prints one JSON object on stdout, and nothing else there: the game's log lines go to stderr. The scene runs with a fixed frame time, so that the frames
// measured show the same moment whatever the speed. The warm-up draws the world only in its last
// 60 frames, so that a late moment of a scene (the battle on the beach) is reached quickly.

#include "engine/core/log.h"
#include "engine/core/thread_clock.h"
#include "engine/gui/internal/gui_system.h"
#include "engine/platform/app.h"
#include "engine/platform/internal/frame_pacer.h"
#include "engine/platform/internal/gl.h"
#include "engine/render/camera.h"
#include "engine/render/internal/gl_renderer.h"
#include "engine/render/light.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/procedural_textures.h"
#include "engine/render/quality_settings.h"
#include "engine/render/internal/render_system.h"
#include "engine/render/scene_environment.h"
#include "engine/render/water.h"

#include <SDL.h>

#include <cstdio>
#include <ctime>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace engine;

double Seconds() {
    return static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(SDL_GetPerformanceFrequency());
}

// Processor time of the whole process (every thread: the game's and the driver's), which a
// loaded machine disturbs far less than the wall clock.
double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

struct Geometry {
    std::vector<MeshVertex> vertices;
    std::vector<uint32_t> indices;

    void Append(const Mesh& mesh, const Mat4& model) {
        auto base = static_cast<uint32_t>(vertices.size());
        glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(model)));
        for (const MeshVertex& v : mesh.vertices) {
            MeshVertex w = v;
            w.position = Vec3(model * Vec4(v.position, 1));
            w.normal = normal * v.normal;
            vertices.push_back(w);
        }
        for (uint32_t i : mesh.indices) indices.push_back(base + i);
    }
};

// What the renderer would draw of meshes and water for this camera, flattened into world space.
Geometry VisibleGeometry(const RenderSystem& rs, const Camera& cam) {
    Geometry g;
    for (Renderer* r : rs.renderers()) {
        if (!r->isActiveAndEnabled() || !rs.IsVisibleTo(*r, cam)) continue;
        if (auto* mr = dynamic_cast<MeshRenderer*>(r)) {
            Mat4 model = mr->meshToWorld();
            auto mesh = mr->sharedMesh();
            mesh = MeshRenderer::DetailFor(mesh, MeshRenderer::WorldBounds(mesh->bounds, model), cam,
                                           static_cast<float>(cam.pixelHeight()));
            g.Append(*mesh, model);
        } else if (auto* water = dynamic_cast<Water*>(r)) {
            // The grid as the water shader places it for this camera, on the still surface.
            int cells = Water::GridCells();
            Water::GridPlacement place = water->Placement(cam.transform().position());
            Mesh placed = *primitives::Grid(cells);
            for (MeshVertex& v : placed.vertices) v.position = water->GridPoint(place, v.position, cells);
            g.Append(placed, water->surfaceToWorld());
        }
    }
    return g;
}

struct Baseline {
    double msPerFrame = 0;
    double cpuMsPerFrame = 0;
    // The main thread's processor time per frame: in the one draw call (on llvmpipe its vertex
    // work and binning), and in the whole frame (clear, draw, swap, pacing).
    double drawCpuMs = 0;
    double mainCpuMs = 0;
    size_t triangles = 0;
};

Baseline RunBaseline(platform::App& app, int frames) {
    Baseline out;
    World& world = app.world();
    const RenderSystem& rs = world.Service<RenderSystem>();
    Camera* cam = Camera::main();
    if (!cam || !rs.glRenderer()) return out;
    Geometry g = VisibleGeometry(rs, *cam);
    out.triangles = g.indices.size() / 3;

    GLuint vao = 0, vbo = 0, ibo = 0, tex = 0;
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glGenBuffers(1, &vbo);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(g.vertices.size() * sizeof(MeshVertex)), g.vertices.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<const void*>(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<const void*>(offsetof(MeshVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<const void*>(offsetof(MeshVertex, uv)));
    glGenBuffers(1, &ibo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(g.indices.size() * 4), g.indices.data(), GL_STATIC_DRAW);
    // The per-instance inputs of the mesh shader as constants: identity matrices, one colour,
    // texture scale 1, fully kept, lit.
    for (GLuint c = 0; c < 4; ++c) glVertexAttrib4f(3 + c, c == 0, c == 1, c == 2, c == 3);
    for (GLuint c = 0; c < 3; ++c) glVertexAttrib3f(7 + c, c == 0, c == 1, c == 2);
    glVertexAttrib4f(10, 0.6f, 0.58f, 0.5f, 1);
    glVertexAttrib4f(11, 1, 1, 1, 0);

    std::vector<TextureImage> levels = MipChain(GenerateTexture(TextureKind::Noise, QualitySettings::current().textureSize));
    glGenTextures(1, &tex);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, tex);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    for (size_t i = 0; i < levels.size(); ++i)
        glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(i), GL_RGBA8, levels[i].width, levels[i].height, 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, levels[i].rgba.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);

    GLuint program = rs.glRenderer()->meshProgram();
    glUseProgram(program);
    auto loc = [&](const char* name) { return glGetUniformLocation(program, name); };
    Mat4 viewProj = cam->viewProjectionMatrix();
    glUniformMatrix4fv(loc("uViewProj"), 1, GL_FALSE, &viewProj[0][0]);
    Vec3 eye = cam->transform().position();
    glUniform3f(loc("uCamPos"), eye.x, eye.y, eye.z);
    Vec3 sun = Normalized({-0.3f, 1, -0.2f});
    if (Light* l = rs.sun()) sun = -Normalized(l->direction());
    glUniform3f(loc("uSunDir"), sun.x, sun.y, sun.z);
    glUniform3f(loc("uSunColor"), 0.7f, 0.7f, 0.7f);
    glUniform3f(loc("uAmbient"), 0.5f, 0.5f, 0.5f);
    const SceneEnvironment* env = rs.environment();
    glUniform3f(loc("uFogColor"), 0.6f, 0.6f, 0.6f);
    glUniform1f(loc("uFogDensity"), env && env->fog ? env->fogDensity : 0.0f);
    glUniform1i(loc("uTex"), 0);

    platform::FrameTarget t = app.frameTarget();
    platform::FramePacer pacer;
    double drawCpu = 0;
    auto frame = [&] {
        glBindFramebuffer(GL_FRAMEBUFFER, t.framebuffer);
        glViewport(0, 0, t.width, t.height);
        glClearColor(0.55f, 0.6f, 0.65f, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        glEnable(GL_CULL_FACE);
        glFrontFace(GL_CW);
        const double d0 = ThreadCpuMs();
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(g.indices.size()), GL_UNSIGNED_INT, nullptr);
        drawCpu += ThreadCpuMs() - d0;
        if (app.hasWindow()) SDL_GL_SwapWindow(app.window());
        pacer.EndFrame();
    };
    for (int i = 0; i < 10; ++i) frame();
    drawCpu = 0;
    double t0 = Seconds(), c0 = CpuSeconds(), m0 = ThreadCpuMs();
    for (int i = 0; i < frames; ++i) frame();
    glFinish();
    out.msPerFrame = (Seconds() - t0) * 1000.0 / frames;
    out.cpuMsPerFrame = (CpuSeconds() - c0) * 1000.0 / frames;
    out.mainCpuMs = (ThreadCpuMs() - m0) / frames;
    out.drawCpuMs = drawCpu / frames;
    pacer.Reset();
    glDeleteTextures(1, &tex);
    glDeleteBuffers(1, &vbo);
    glDeleteBuffers(1, &ibo);
    glDeleteVertexArrays(1, &vao);
    glBindVertexArray(0);
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    std::string scene = "Omaha";
    int width = 1280, height = 720, warmup = 120, frames = 240, passes = 0, renderScale = 100;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string a = argv[i], v = argv[i + 1];
        if (a == "--scene") scene = v;
        else if (a == "--size") std::sscanf(v.c_str(), "%dx%d", &width, &height);
        else if (a == "--warmup") warmup = std::atoi(v.c_str());
        else if (a == "--frames") frames = std::atoi(v.c_str());
        else if (a == "--passes") passes = std::atoi(v.c_str());
        else if (a == "--render-scale") renderScale = std::atoi(v.c_str());
        else {
            std::fprintf(stderr, "bench_frame_bench: unknown option %s\n", a.c_str());
            return 2;
        }
    }
    frames = std::max(frames, 1);
    // The game's development log lines (stdout by default) would come before the JSON.
    log::SetSink([](log::Level, std::string_view line) {
        std::fwrite(line.data(), 1, line.size(), stderr);
        std::fputc('\n', stderr);
    });
    auto dataDir = std::filesystem::temp_directory_path() / ("landfall-frame-bench-" + std::to_string(::getpid()));

    platform::Options o;
    o.scene = scene;
    o.width = width, o.height = height, o.sizeGiven = true;
    // After the measured frames, as many again without the world drawn: what the game, its GUI
    // and the swap cost by themselves. Then the timed passes, at least one frame drawn: the
    // counts reported and the baseline's geometry are that last frame's.
    const int undrawn = frames;
    const int last = warmup + frames + undrawn + std::max(passes, 1);
    o.frames = last;
    o.dt = 1.0f / 60.0f, o.dtGiven = true;
    o.dataDir = dataDir.string();
    int rc = 0;
    {
        platform::App app(o);
        double t0 = 0, t1 = 0, c0 = 0, c1 = 0, u1 = 0;
        RenderSystem::Stats drawn, timed;
        double renderCpuMs = 0;  // the measured frames' render steps, main thread
        // The main thread's processor time in the GUI step and in the steps before the
        // rendering, over the measured frames and over the undrawn ones.
        double guiCpuMs = 0, updateCpuMs = 0, bareGuiCpuMs = 0, bareUpdateCpuMs = 0;
        app.SetFrameObserver([&](platform::App& a) {
            auto& rs = a.world().Service<RenderSystem>();
            // After the game's start-up, which hands the player's stored choices (none here) over.
            if (a.frame() == 1) {
                platform::DisplayChoices d = platform::Display();
                d.renderScale = renderScale;
                platform::SetDisplay(d);
            }
            int k = a.frame();
            bool bare = k >= warmup + frames && k < warmup + frames + undrawn;
            rs.SetDrawing(k + 60 >= warmup && !bare);
            if (k == warmup) t0 = Seconds(), c0 = CpuSeconds();
            if (k == warmup + frames) t1 = Seconds(), c1 = CpuSeconds();
            const float gui = a.world().Service<GuiSystem>().cpuMs(), update = a.world().updateCpuMs();
            if (k > warmup && k <= warmup + frames) {
                renderCpuMs += rs.stats().renderCpuMs;
                guiCpuMs += gui, updateCpuMs += update;
            } else if (k > warmup + frames && k <= warmup + frames + undrawn) {
                bareGuiCpuMs += gui, bareUpdateCpuMs += update;
            }
            if (k == warmup + frames + undrawn) {
                u1 = Seconds();
                rs.SetPassTiming(passes > 0);
            } else if (k > warmup + frames + undrawn) {
                const auto& s = rs.stats();
                timed.skyMs += s.skyMs, timed.meshMs += s.meshMs, timed.waterMs += s.waterMs;
                timed.billboardMs += s.billboardMs, timed.overlayMs += s.overlayMs;
                timed.skyCpuMs += s.skyCpuMs, timed.meshCpuMs += s.meshCpuMs, timed.waterCpuMs += s.waterCpuMs;
                timed.billboardCpuMs += s.billboardCpuMs, timed.overlayCpuMs += s.overlayCpuMs;
                if (k == last) drawn = s;
            }
        });
        rc = app.Run();
        if (rc == 0 && t1 > t0) {
            Baseline base = RunBaseline(app, frames);
            double ms = (t1 - t0) * 1000.0 / frames;
            double cpuMs = (c1 - c0) * 1000.0 / frames;
            double bareMs = (u1 - t1) * 1000.0 / undrawn;
            double n = passes > 0 ? passes : 1;
            std::printf(
                "{\"scene\": \"%s\", \"video\": \"%s\", \"width\": %d, \"height\": %d, \"render_scale\": %d, \"frames\": %d,\n"
                " \"landfall_ms\": %.3f, \"landfall_fps\": %.2f, \"landfall_cpu_ms\": %.3f,\n"
                " \"undrawn_ms\": %.3f, \"render_cpu_ms\": %.3f,\n"
                " \"gui_cpu_ms\": %.3f, \"update_cpu_ms\": %.3f, \"undrawn_gui_cpu_ms\": %.3f, \"undrawn_update_cpu_ms\": %.3f,\n"
                " \"draw_calls\": %d, \"instances\": %d,\n"
                " \"triangles\": %lld, \"particles\": %d, \"particles_thinned\": %d, \"particle_fill_screens\": %.2f,\n"
                " \"baseline_ms\": %.3f, \"baseline_fps\": %.2f, \"baseline_cpu_ms\": %.3f, \"baseline_triangles\": %zu,\n"
                " \"baseline_main_cpu_ms\": %.3f, \"baseline_draw_cpu_ms\": %.3f,\n"
                " \"pass_ms\": {\"sky\": %.3f, \"meshes\": %.3f, \"water\": %.3f, \"billboards\": %.3f, "
                "\"overlays\": %.3f},\n"
                " \"pass_cpu_ms\": {\"sky\": %.3f, \"meshes\": %.3f, \"water\": %.3f, \"billboards\": %.3f, "
                "\"overlays\": %.3f}}\n",
                scene.c_str(), SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "none", width, height,
                renderScale, frames, ms, 1000.0 / ms, cpuMs, bareMs, renderCpuMs / frames, guiCpuMs / frames,
                updateCpuMs / frames, bareGuiCpuMs / undrawn, bareUpdateCpuMs / undrawn, drawn.drawCalls, drawn.instances, drawn.triangles, drawn.particles, drawn.particlesThinned, drawn.particleFill,
                base.msPerFrame, base.msPerFrame > 0 ? 1000.0 / base.msPerFrame : 0.0, base.cpuMsPerFrame, base.triangles,
                base.mainCpuMs, base.drawCpuMs,
                timed.skyMs / n, timed.meshMs / n, timed.waterMs / n, timed.billboardMs / n, timed.overlayMs / n,
                timed.skyCpuMs / n, timed.meshCpuMs / n, timed.waterCpuMs / n, timed.billboardCpuMs / n,
                timed.overlayCpuMs / n);
        }
    }
    std::error_code ec;
    std::filesystem::remove_all(dataDir, ec);
    return rc;
}
