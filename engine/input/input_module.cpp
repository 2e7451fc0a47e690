// Joins input to the program: platform events in a window, `--input` scripts, `--replay`
// files and the `--record` file.

#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/input/internal/input_system.h"
#include "engine/platform/internal/app.h"

#include <SDL.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <memory>

namespace engine {

namespace {

// Exists from StartInput to StopInput. The event handler and the recorder callback reach it
// through gState rather than by capture, so it has to be made before either of them can run.
struct InputModuleState {
    std::ofstream record;
    std::string recordPath;
    // SDL's touch device and finger pair, mapped to the engine's small finger id. An entry lives
    // from the finger's down to its up. The device is part of the key because a finger id alone
    // need not tell two touch devices apart.
    std::map<std::pair<SDL_TouchID, SDL_FingerID>, int> fingers;
    // Opened and owned here: a pad is closed when it is unplugged or, if still connected, in
    // StopInput.
    std::vector<SDL_GameController*> pads;
    // True only when SDL_InitSubSystem succeeded, so that StopInput quits the subsystem only if it
    // was started here.
    bool padsStarted = false;
};
std::unique_ptr<InputModuleState> gState;

// Window coordinates start at the top left and may be coarser than screen pixels, so both axes are
// scaled and y is flipped. With a 2000x1000 screen in a 1000x500 window, (100, 100) becomes (200,
// 800). Without a window, or with a window side of 0, the scale is 1.
Vec2 FromWindow(platform::App& app, int x, int y) {
    const Screen& s = app.world().screen;
    int ww = s.width, wh = s.height;
    if (app.window()) SDL_GetWindowSize(app.window(), &ww, &wh);
    float sx = ww > 0 ? static_cast<float>(s.width) / static_cast<float>(ww) : 1.0f;
    float sy = wh > 0 ? static_cast<float>(s.height) / static_cast<float>(wh) : 1.0f;
    return {static_cast<float>(x) * sx, static_cast<float>(s.height) - static_cast<float>(y) * sy};
}

// Gives the engine id of an SDL finger, or -1 when it is unknown and `allocate` is false. A new
// finger gets the lowest free id: with 0 and 1 in use it gets 2.
int FingerFor(InputSystem& input, SDL_TouchID touch, SDL_FingerID finger, bool allocate) {
    auto key = std::make_pair(touch, finger);
    auto it = gState->fingers.find(key);
    if (it != gState->fingers.end()) return it->second;
    if (!allocate) return -1;
    // An id is taken while the map holds it, and also while the touch list shows it as not yet
    // lifted. The second test matters because a lifted finger leaves the map at once, before the
    // input step has delivered its release, and because touches made from the mouse or keys are
    // not in the map.
    auto used = [&](int f) {
        for (auto& [k, v] : gState->fingers)
            if (v == f) return true;
        for (auto& t : input.touches())
            if (t.fingerId == f && t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled) return true;
        return false;
    };
    int f = 0;
    while (used(f)) ++f;
    gState->fingers[key] = f;
    return f;
}

// Turns one SDL event into at most one InputEvent and pushes it for the next input step. Each
// early return drops an event that has no meaning to the engine; controller plugging is handled on
// the spot and pushes nothing.
void OnEvent(platform::App& app, InputSystem& input, const SDL_Event& ev) {
    using T = InputEvent::Type;
    const Screen& s = app.world().screen;
    InputEvent e;
    switch (ev.type) {
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            bool down = ev.type == SDL_FINGERDOWN;
            // Only a press may claim an id. A motion or release whose press was not seen gets -1
            // and is dropped, so no touch starts halfway.
            int f = FingerFor(input, ev.tfinger.touchId, ev.tfinger.fingerId, down);
            if (f < 0) return;
            e.type = down ? T::Down : ev.type == SDL_FINGERUP ? T::Up : T::Move;
            e.finger = f;
            // SDL gives finger positions as fractions of the window from the top left. On a
            // 1000x500 screen (0.25, 0.25) becomes (250, 375).
            e.position = {ev.tfinger.x * static_cast<float>(s.width), (1.0f - ev.tfinger.y) * static_cast<float>(s.height)};
            // Erased after the id was looked up, as the release itself still needs it.
            if (ev.type == SDL_FINGERUP) gState->fingers.erase({ev.tfinger.touchId, ev.tfinger.fingerId});
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (ev.button.which == SDL_TOUCH_MOUSEID) return;  // already seen as a finger
            int b = ev.button.button == SDL_BUTTON_LEFT ? 0 : ev.button.button == SDL_BUTTON_RIGHT ? 1
                    : ev.button.button == SDL_BUTTON_MIDDLE                                     ? 2
                                                                                                : -1;
            if (b < 0) return;
            e.type = ev.type == SDL_MOUSEBUTTONDOWN ? T::MouseDown : T::MouseUp;
            e.finger = b;
            e.position = FromWindow(app, ev.button.x, ev.button.y);
            break;
        }
        case SDL_MOUSEWHEEL:
            if (ev.wheel.which == SDL_TOUCH_MOUSEID || ev.wheel.y == 0) return;
            e.type = T::Wheel;
            // A flipped wheel reports the opposite sign, so it is negated to keep up positive.
            e.finger = ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -ev.wheel.y : ev.wheel.y;
            break;
        case SDL_MOUSEMOTION:
            if (ev.motion.which == SDL_TOUCH_MOUSEID) return;
            e.type = T::MouseMove;
            e.position = FromWindow(app, ev.motion.x, ev.motion.y);
            break;
        case SDL_CONTROLLERDEVICEADDED:
            // SDL sends a controller's events only once it is open. In this event `which` is a
            // device index, while in the removal event it is an instance id, which is why removal
            // searches the list by instance id.
            if (SDL_GameController* c = SDL_GameControllerOpen(ev.cdevice.which)) gState->pads.push_back(c);
            return;
        case SDL_CONTROLLERDEVICEREMOVED:
            for (auto it = gState->pads.begin(); it != gState->pads.end(); ++it)
                if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(*it)) == ev.cdevice.which) {
                    SDL_GameControllerClose(*it);
                    // The erase invalidates the iterator, so the loop must end here.
                    gState->pads.erase(it);
                    break;
                }
            return;
        case SDL_CONTROLLERAXISMOTION: {
            e.type = T::PadAxis;
            e.axis = GamepadAxisFromSDL(ev.caxis.axis);
            if (e.axis == GamepadAxis::None) return;
            // The raw range is -32768 to 32767. The lowest value would give slightly less than -1,
            // which the script parser refuses, so a recording needs the clamp.
            e.value = std::clamp(static_cast<float>(ev.caxis.value) / 32767.0f, -1.0f, 1.0f);
            break;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            e.type = ev.type == SDL_CONTROLLERBUTTONDOWN ? T::PadDown : T::PadUp;
            e.button = GamepadButtonFromSDL(ev.cbutton.button);
            if (e.button == GamepadButton::None) return;
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // Repeats sent while a key is held are not new presses.
            if (ev.key.repeat) return;
            Key k = KeyFromSDL(ev.key.keysym.sym);
            if (k == Key::None) return;
            e.type = ev.type == SDL_KEYDOWN ? T::KeyDown : T::KeyUp;
            e.key = k;
            break;
        }
        case SDL_WINDOWEVENT:
            // App::PumpEvents has resized the screen already; the event is for a recording,
            // so that its replay resizes on the same frame.
            if (ev.window.event != SDL_WINDOWEVENT_SIZE_CHANGED) return;
            e.type = T::Resize;
            e.position = {static_cast<float>(s.width), static_cast<float>(s.height)};
            break;
        default: return;
    }
    input.Push(e);
}

// Reads a script or recording and schedules it. Fitting comes before scheduling so that the
// scheduled positions already match the current screen.
bool LoadInto(InputSystem& input, const std::string& path, const Screen& screen, std::string& error) {
    InputScript script;
    if (!LoadInputScript(path, script, error)) return false;
    FitInputScript(script, screen.width, screen.height);
    input.Schedule(script.events);
    return true;
}

// Returns false with a message in `error` on conflicting options, an unreadable file or an
// unwritable record file. The files are read before the record file is opened, so a bad script
// does not truncate an existing recording.
bool StartInput(platform::App& app, std::string& error) {
    gState = std::make_unique<InputModuleState>();
    World& world = app.world();
    InputSystem& input = world.Service<InputSystem>();
    const auto& opt = app.options();
    if (!opt.input.empty() && !opt.replay.empty()) {
        error = "--input and --replay cannot be combined: a recording already holds the whole input";
        return false;
    }
    if (!opt.input.empty() && !LoadInto(input, opt.input, world.screen, error)) return false;
    if (!opt.replay.empty() && !LoadInto(input, opt.replay, world.screen, error)) return false;
    input.SetReplaying(!opt.replay.empty());
    // Recording also works together with a script or a replay. The header then names the current
    // screen, because the scheduled positions were already scaled to it.
    if (!opt.record.empty()) {
        gState->record.open(opt.record, std::ios::binary | std::ios::trunc);
        if (!gState->record) {
            error = "--record: cannot write " + opt.record;
            return false;
        }
        gState->recordPath = opt.record;
        gState->record << "# landfall input recording\nscreen " << world.screen.width << " "
                       << world.screen.height << "\n";
        gState->record.flush();
        // Frames that follow the wall clock are written down with their lengths.
        input.SetRecordFrameTimes(!opt.headless && !opt.dtGiven && opt.replay.empty());
        // Each line is flushed at once, so that a run that dies still leaves the events up to that
        // point in the file.
        input.SetRecorder([](const InputEvent& e) {
            gState->record << FormatInputEvent(e) << "\n";
            gState->record.flush();
        });
    }
    // Live input only where a person plays; headless runs and replays take theirs from files.
    if (app.hasWindow() && opt.replay.empty()) {
        // Keeps SDL from making finger events out of the mouse; the engine turns the left button
        // into a finger itself, and the press would otherwise arrive twice.
        SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
        // Gamepads are optional: without the subsystem the keyboard, mouse and touches remain.
        gState->padsStarted = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
        // The handler holds plain pointers, so the app and the input system must outlive its last
        // call.
        platform::App* a = &app;
        InputSystem* in = &input;
        app.AddEventHandler([a, in](const SDL_Event& ev) { OnEvent(*a, *in, ev); });
    }
    return true;
}

// Does nothing when StartInput never made the state.
void StopInput(platform::App& app) {
    if (!gState) return;
    if (auto* input = app.world().FindService<InputSystem>()) {
        // The recorder writes through gState, so it is detached before the state goes away.
        input->SetRecorder(nullptr);
        if (size_t n = input->pendingScheduled())
            log::Warning("input: the run ended with " + std::to_string(n) + " scripted events not yet delivered");
    }
    // Controllers are closed while their subsystem still runs.
    for (SDL_GameController* c : gState->pads) SDL_GameControllerClose(c);
    if (gState->padsStarted) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    if (gState->record.is_open()) {
        // Buffered output can still fail at the close, so the stream is tested after it rather
        // than before.
        gState->record.close();
        if (!gState->record) log::Error("--record: cannot finish " + gState->recordPath);
    }
    gState.reset();
}

// Nothing reads this constant; its initialiser is what registers the start and stop functions.
[[maybe_unused]] const bool kRegistered = platform::RegisterModule({"input", 10, StartInput, StopInput});

}  // namespace

}  // namespace engine
