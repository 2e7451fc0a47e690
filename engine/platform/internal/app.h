#pragma once
// The program: a window with a GL context (or none, headless), the world, and the frame loop.
// Engine modules (data, rendering, input, audio...) join through module hooks registered at
// static initialisation, so the loop knows none of them by name.

#include "engine/core/world.h"
#include "engine/platform/platform.h"
#include "engine/platform/internal/frame_pacer.h"
#include "engine/platform/internal/options.h"

#include <functional>
#include <memory>
#include <string>

union SDL_Event;
struct SDL_Window;

namespace engine::platform {

class App;
class OffscreenFramebuffer;

// The framebuffer the frame is rendered into: 0 is the window; headless runs with a GL
// context render into an offscreen one of the requested size.
struct FrameTarget {
    unsigned framebuffer = 0;
    int width = 0;
    int height = 0;
};

struct Module {
    const char* name;
    int order;  // lower first
    // Called once the world exists (and the GL context, when there is one). Returning false
    // with `error` set stops the program with exit code 2.
    std::function<bool(App&, std::string& error)> start;
    // Called before the world is torn down.
    std::function<void(App&)> stop;
    // Needs no window and no GL context: started before they are made, so that the first
    // scene is read while the window opens.
    bool beforeVideo = false;
    // Work of the module that touches no world and no window (opening files, say): run on a
    // thread of its own while the window and the GL context are made; `start` follows it.
    std::function<void(App&)> prepare;
};

// Registers a module; use from a static initialiser.
bool RegisterModule(Module m);

// Where a directory the engine keeps files in lives: `setting` when one was given, none for
// "-" (a run that must not read it), or `sub` under the running program's own directory (files
// shipped or built with the program) or under its data directory (files it writes for this user).
enum class DirBase { Program, Data };
std::string ResolveDirectory(const std::string& setting, DirBase base, const char* sub);

class App {
public:
    explicit App(Options options);
    ~App();

    // Runs until quit or the frame count is reached. Returns the process exit code.
    int Run();

    const Options& options() const { return options_; }
    World& world() { return *world_; }
    const std::string& dataDir() const { return dataDir_; }
    // The directory of the program's executable; empty when the platform cannot tell.
    const std::string& programDir() const { return programDir_; }
    bool hasWindow() const { return window_ != nullptr && !options_.headless; }
    bool hasGL() const { return glContext_ != nullptr; }
    SDL_Window* window() const { return window_; }
    const FrameTarget& frameTarget() const { return target_; }
    static App* Current();

    // Every SDL event of the frame goes to these, in order, before the world's input step.
    void AddEventHandler(std::function<void(const SDL_Event&)> handler);
    // Frames run so far.
    int frame() const { return frame_; }
    // Called after each frame has been presented (swapped and paced), with the frame count;
    // for measuring tools.
    void SetFrameObserver(std::function<void(App&)> observer) { observer_ = std::move(observer); }
    // Bounds the frames queued on the GL context (one in flight besides the one being built).
    const FramePacer& pacer() const { return pacer_; }
    // The player's display choices (platform::SetDisplay): fullscreen when asked, vsync; and
    // the wait that holds a frame to the frame-rate cap.
    void ApplyDisplay(bool fullscreen);
    void CapFrameRate(uint64_t frameStart) const;

private:
    bool StartVideo(std::string& error);
    void PumpEvents();
    void Resize(int w, int h);
    bool WriteScreenshot(const std::string& path, std::string& error);
    void ToggleFullscreen();
    // With --startup-times: how long after the program started `step` ended.
    void StartupTime(const char* step) const;

    Options options_;
    std::unique_ptr<World> world_;
    std::string dataDir_;
    std::string programDir_;
    SDL_Window* window_ = nullptr;
    void* glContext_ = nullptr;
    FrameTarget target_;
    std::unique_ptr<OffscreenFramebuffer> offscreen_;  // headless pictures draw here
    std::vector<std::function<void(const SDL_Event&)>> eventHandlers_;
    FramePacer pacer_;
    std::function<void(App&)> observer_;
    int frame_ = 0;
    bool quit_ = false;
};

}  // namespace engine::platform
