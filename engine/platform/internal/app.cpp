#include "engine/platform/internal/app.h"

#include "engine/core/dump.h"
#include "engine/core/log.h"
#include "engine/platform/internal/gl.h"
#include "engine/platform/internal/offscreen_gl.h"
#include "engine/platform/internal/screenshot.h"
#include "engine/prefs/prefs.h"
#include "engine/prefs/store_notice.h"
#include "engine/render/internal/render_system.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <vector>

namespace engine::platform {

namespace {

std::vector<Module>& Modules() {
    static std::vector<Module> modules;
    return modules;
}

std::vector<std::function<void(World&)>>& Starters() {
    static std::vector<std::function<void(World&)>> starters;
    return starters;
}

App* gApp = nullptr;

// As near the program's start as static initialisation gets (after the dynamic linker).
const std::chrono::steady_clock::time_point gProgramStart = std::chrono::steady_clock::now();

// FNV-1a of the world's dump: the same JSON --dump writes, so two runs whose hashes agree on
// every line also agree field by field.
uint64_t HashText(const std::string& text) {
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

}  // namespace

bool RegisterModule(Module m) {
    Modules().push_back(std::move(m));
    return true;
}

bool RegisterGameStarter(std::function<void(World&)> start) {
    Starters().push_back(std::move(start));
    return true;
}

BotRequest RequestedBot() {
    BotRequest r;
    if (App* app = App::Current()) {
        r.on = app->options().bot;
        r.shotsDir = app->options().botShots;
    }
    return r;
}

bool CaptureScreenshot(const std::string& path) {
    App* app = App::Current();
    if (!app || !app->hasGL()) return false;
    app->world().Service<RenderSystem>().CaptureScreenshot(path);
    return true;
}

App* App::Current() { return gApp; }

std::string ResolveDirectory(const std::string& setting, DirBase base, const char* sub) {
    if (setting == "-") return {};
    if (!setting.empty()) return setting;
    const App* app = App::Current();
    if (!app) return {};
    const std::string& root = base == DirBase::Program ? app->programDir() : app->dataDir();
    if (root.empty()) return {};
    return (std::filesystem::path(root) / sub).string();
}

App::App(Options options) : options_(std::move(options)) {
    gApp = this;
    log::SetEventsEnabled(options_.log);
    dataDir_ = ResolveDataDir(options_.dataDir);
    if (char* base = SDL_GetBasePath()) {
        programDir_ = base;
        SDL_free(base);
    }
    world_ = std::make_unique<World>();
    world_->random.Seed(options_.seed);
    world_->screen.width = options_.width;
    world_->screen.height = options_.height;
}

App::~App() {
    auto& mods = Modules();
    for (auto it = mods.rbegin(); it != mods.rend(); ++it)
        if (it->stop) it->stop(*this);
    world_.reset();
    pacer_.Reset();
    offscreen_.reset();
    if (glContext_) SDL_GL_DeleteContext(glContext_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_Quit();
    if (gApp == this) gApp = nullptr;
}

void App::AddEventHandler(std::function<void(const SDL_Event&)> handler) {
    eventHandlers_.push_back(std::move(handler));
}

bool App::StartVideo(std::string& error) {
    bool offscreen = options_.headless;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("cannot open a display: ") + SDL_GetError() +
                " (run with --headless, or set SDL_VIDEODRIVER=offscreen)";
        return false;
    }
    // With no display SDL falls back to a driver that shows nothing; a player asking for a
    // window must hear so rather than watch the program end silently. Asking for such a
    // driver by name (SDL_VIDEODRIVER=offscreen) is a choice and stays allowed.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    const bool showsNothing = driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0 ||
                                         std::strcmp(driver, "evdev") == 0);
    if (!offscreen && showsNothing && !(asked && *asked)) {
        error = "no display found (DISPLAY and WAYLAND_DISPLAY are unset): run with --headless, or under xvfb-run -a";
        return false;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= offscreen ? SDL_WINDOW_HIDDEN : SDL_WINDOW_RESIZABLE;
    window_ = SDL_CreateWindow("Landfall", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               options_.width, options_.height, flags);
    if (!window_) {
        error = std::string("cannot create a window: ") + SDL_GetError();
        return false;
    }
    glContext_ = SDL_GL_CreateContext(window_);
    if (!glContext_) {
        error = std::string("cannot create an OpenGL 3.3 context: ") + SDL_GetError();
        return false;
    }
    SDL_GL_SetSwapInterval(offscreen ? 0 : 1);
    log::Event(std::string("GL ") + reinterpret_cast<const char*>(glGetString(GL_VERSION)) + " on " +
               reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    if (offscreen) {
        // Headless pictures come from our own framebuffer, so that hidden windows (whose
        // pixels the driver need not keep) never matter.
        offscreen_ = std::make_unique<OffscreenFramebuffer>();
        Resize(options_.width, options_.height);
    } else {
        int w, h;
        SDL_GL_GetDrawableSize(window_, &w, &h);
        Resize(w, h);
    }
    return true;
}

void App::Resize(int w, int h) {
    target_.width = w;
    target_.height = h;
    world_->screen.width = w;
    world_->screen.height = h;
    if (offscreen_) {
        offscreen_->Resize(w, h);
        target_.framebuffer = offscreen_->target().framebuffer;
    }
}

void App::StartupTime(const char* step) const {
    if (!options_.startupTimes) return;
    auto now = std::chrono::steady_clock::now();
    // The clock reading lets a tool that started the process add the time before static
    // initialisation (loading the program and its libraries).
    std::fprintf(stderr, "startup: %s at %.1f ms (clock %.6f s)\n", step,
                 std::chrono::duration<double, std::milli>(now - gProgramStart).count(),
                 std::chrono::duration<double>(now.time_since_epoch()).count());
}

void App::ToggleFullscreen() {
    Uint32 f = SDL_GetWindowFlags(window_);
    SDL_SetWindowFullscreen(window_, (f & SDL_WINDOW_FULLSCREEN_DESKTOP) ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

void App::PumpEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) quit_ = true;
        if (hasWindow()) {
            if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F11 && !e.key.repeat)
                ToggleFullscreen();
            if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                int w, h;
                SDL_GL_GetDrawableSize(window_, &w, &h);
                Resize(w, h);
            }
        }
        for (auto& h : eventHandlers_) h(e);
    }
}

bool App::WriteScreenshot(const std::string& path, std::string& error) {
    if (!glContext_) {
        error = "--screenshot: no picture was rendered";
        return false;
    }
    return WriteFramebufferPng(target_, path, error);
}

namespace {

// A file the run writes at its end, tried before the first frame: a mistyped directory must
// not cost the whole run. A file made only for the try is removed again.
bool CheckWritable(const char* option, const std::string& path, std::string& error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (fs::is_directory(path, ec)) {
        error = std::string(option) + ": " + path + " is a directory";
        return false;
    }
    const bool existed = fs::exists(path, ec);
    std::FILE* f = std::fopen(path.c_str(), "ab");
    if (!f) {
        error = std::string(option) + ": cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    std::fclose(f);
    if (!existed) fs::remove(path, ec);
    return true;
}

}  // namespace

int App::Run() {
    std::string error;
    if ((!options_.screenshot.empty() && !CheckWritable("--screenshot", options_.screenshot, error)) ||
        (!options_.dump.empty() && !CheckWritable("--dump", options_.dump, error))) {
        log::Error("landfall: " + error);
        return 2;
    }
    bool wantGL = !options_.headless || !options_.screenshot.empty() || !options_.botShots.empty();
    if (SDL_Init(0) != 0) {
        log::Error(std::string("landfall: ") + SDL_GetError());
        return 1;
    }

    // Modules that need no window start first; the rest once the window and context exist.
    // Stopping runs in the reverse of the sorted order either way.
    auto& mods = Modules();
    std::stable_sort(mods.begin(), mods.end(), [](const Module& a, const Module& b) {
        return a.beforeVideo != b.beforeVideo ? a.beforeVideo : a.order < b.order;
    });
    auto startModules = [&](bool beforeVideo) {
        for (auto& m : mods)
            if (m.beforeVideo == beforeVideo && m.start) {
                if (!m.start(*this, error)) {
                    log::Error("landfall: " + error);
                    return false;
                }
                StartupTime((std::string("module ") + m.name).c_str());
            }
        return true;
    };
    if (!startModules(true)) return 2;

    World& w = *world_;
    std::string first = options_.scene;
    if (first.empty()) {
        if (w.scenes.buildList().empty()) {
            log::Error("landfall: the build list is empty");
            return 2;
        }
        first = w.scenes.buildList().front();
    }
    // The first scene is read on a loading thread while the window and the GL context are made,
    // and the modules prepare what they can.
    w.scenes.ReadAhead(first);
    std::vector<std::future<void>> preparing;
    for (auto& m : mods)
        if (m.prepare) preparing.push_back(std::async(std::launch::async, [this, &m] { m.prepare(*this); }));

    const bool videoStarted = !wantGL || StartVideo(error);
    for (auto& p : preparing) p.get();
    if (!videoStarted) {
        log::Error("landfall: " + error);
        return 1;
    }
    StartupTime("window and GL context");
    if (!startModules(false)) return 2;
    StartupTime("modules");

    for (auto& start : Starters()) start(w);
    // A run on a fixed frame time is deterministic for a seed: a background load then finishes
    // reading in the frame after it was asked for, however long the reading takes.
    if (options_.headless || options_.dtGiven) w.scenes.SetWaitForReads(true);
    if (!w.scenes.LoadSceneNow(first, error)) {
        // Data file errors start with file:line:column, so that editors can jump to them.
        log::Error(error);
        return 2;
    }
    StartupTime("first scene read and built");

    // The frame's first GL call, at the start of the render step. On llvmpipe that call waits
    // until the driver's workers have finished shading the frame before; made at the top of
    // the loop, the wait came before the game's update, and the two took turns. Made here,
    // the update runs while the workers finish.
    w.SetBeforeRender([this] {
        if (!glContext_) return;
        glBindFramebuffer(GL_FRAMEBUFFER, target_.framebuffer);
        glViewport(0, 0, target_.width, target_.height);
        glClearColor(0.55f, 0.6f, 0.65f, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    });
    Uint64 last = SDL_GetPerformanceCounter();
    const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    while (!quit_ && !w.quitRequested() && (options_.frames < 0 || frame_ < options_.frames)) {
        const Uint64 frameStart = SDL_GetPerformanceCounter();
        if (wantGL || hasWindow()) PumpEvents();
        float dt = options_.dt;
        if (!options_.headless) {
            Uint64 now = SDL_GetPerformanceCounter();
            dt = options_.dtGiven ? options_.dt : static_cast<float>((now - last) / freq);
            last = now;
        }
        // A scripted or replayed resize: the frame target follows the screen.
        if (target_.framebuffer && (w.screen.width != target_.width || w.screen.height != target_.height))
            Resize(w.screen.width, w.screen.height);
        w.Frame(dt);
        ++frame_;
        if (options_.hashEvery > 0 && frame_ % options_.hashEvery == 0) {
            std::printf("hash %d %016llx\n", frame_, static_cast<unsigned long long>(HashText(DumpWorldJson(w))));
            std::fflush(stdout);
        }
        // The settings store stopped taking writes: the player is told, once.
        if (Prefs::TakeMemoryNotice()) {
            GameObject* notice = w.CreateObject("Settings notice");
            w.DontDestroyOnLoad(*notice);
            notice->AddComponent<StoreNotice>();
        }
        bool lastFrame = quit_ || w.quitRequested() || (options_.frames >= 0 && frame_ >= options_.frames);
        if (lastFrame && !options_.screenshot.empty() && !WriteScreenshot(options_.screenshot, error)) {
            log::Error("landfall: " + error);
            return 1;
        }
        if (hasWindow()) SDL_GL_SwapWindow(window_);
        if (glContext_) pacer_.EndFrame();
        CapFrameRate(frameStart);
        if (observer_) observer_(*this);
        if (frame_ == 1) StartupTime("first frame");
    }

    if (!options_.screenshot.empty() && frame_ == 0 && !WriteScreenshot(options_.screenshot, error)) {
        log::Error("landfall: " + error);
        return 1;
    }
    if (!options_.dump.empty()) {
        std::ofstream out(options_.dump, std::ios::binary);
        out << DumpWorldJson(w);
        if (!out) {
            log::Error("landfall: --dump: cannot write " + options_.dump);
            return 1;
        }
    }
    return 0;
}

bool IsWebAddress(std::string_view url) {
    auto starts = [&](std::string_view scheme) {
        if (url.size() <= scheme.size()) return false;
        for (size_t i = 0; i < scheme.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(url[i])) != scheme[i]) return false;
        return true;
    };
    size_t rest = starts("https://") ? 8 : starts("http://") ? 7 : 0;
    if (rest == 0) return false;
    // A host must follow; spaces, control characters and quotes have no place in an address
    // and could reach a handler that reads them as arguments.
    if (url[rest] == '/' || url[rest] == '?' || url[rest] == '#') return false;
    for (char ch : url) {
        auto c = static_cast<unsigned char>(ch);
        if (c <= 0x20 || c == 0x7f || c == '"' || c == '\'' || c == '`' || c == '\\') return false;
    }
    return true;
}

bool OpenURL(const std::string& url) {
    // Only web addresses leave the program; anything else could start a local handler.
    if (!IsWebAddress(url)) {
        log::Warning("refused to open an address that is not a web address: " + url);
        return false;
    }
    // Headless runs and tests have no browser to hand the address to: they say what they would open.
    App* app = App::Current();
    if (!app || app->options().headless || !app->hasWindow()) {
        log::Info("open address: " + url);
        return true;
    }
    return SDL_OpenURL(url.c_str()) == 0;
}

namespace {
DisplayChoices gDisplay;
bool gDisplayChosen = false;
}  // namespace

void SetDisplay(const DisplayChoices& choices) {
    const bool fullscreenChanged = !gDisplayChosen || choices.fullscreen != gDisplay.fullscreen;
    gDisplay = choices;
    gDisplayChosen = true;
    App* app = App::Current();
    if (!app || !app->hasWindow()) return;
    app->ApplyDisplay(fullscreenChanged);
}

DisplayChoices Display() { return gDisplay; }

void App::ApplyDisplay(bool fullscreen) {
    if (fullscreen) SDL_SetWindowFullscreen(window_, gDisplay.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    SDL_GL_SetSwapInterval(gDisplay.vsync ? 1 : 0);
}

void App::CapFrameRate(Uint64 frameStart) const {
    if (!hasWindow() || gDisplay.frameRateCap <= 0) return;
    const double budget = 1.0 / gDisplay.frameRateCap;
    const double spent =
        static_cast<double>(SDL_GetPerformanceCounter() - frameStart) / static_cast<double>(SDL_GetPerformanceFrequency());
    if (spent < budget) SDL_Delay(static_cast<Uint32>((budget - spent) * 1000.0));
}

bool DevelopmentMode() {
    App* app = App::Current();
    return app && app->options().dev;
}

bool IsIOS() {
#if defined(__APPLE__) && defined(TARGET_OS_IPHONE) && TARGET_OS_IPHONE
    return true;
#else
    return false;
#endif
}

}  // namespace engine::platform
