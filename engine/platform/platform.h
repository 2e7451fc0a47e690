#pragma once
// What the game may ask of the platform it runs on.

#include <functional>
#include <string>
#include <string_view>

namespace engine {
class World;
}

namespace engine::platform {

// An http or https address with a host and no spaces, control characters or quotes.
bool IsWebAddress(std::string_view url);
// Opens a web address in the system browser; anything else is refused (false, one warning).
// Without a window (headless runs, tests) it only logs the address. False when the platform
// refused.
bool OpenURL(const std::string& url);
// True on iOS.
bool IsIOS();
// The player's display choices. A run without a window (headless, tests) keeps them and
// changes nothing. Fullscreen is applied when it differs from the last choice, so that F11 in
// between is not undone by a later change of another field; a frame-rate cap of 0 leaves the
// pace to the display (and vsync). The render scale is the percentage of the window's size the
// 3D world is drawn at (25 to 100), scaled up to the window under a GUI drawn at full size; it
// applies from the next frame, with or without a window.
struct DisplayChoices {
    bool fullscreen = false;
    bool vsync = true;
    int frameRateCap = 0;
    int renderScale = 100;
    friend bool operator==(const DisplayChoices&, const DisplayChoices&) = default;
};
void SetDisplay(const DisplayChoices& choices);
DisplayChoices Display();
// True when the program runs with --dev: development shortcuts may be live.
bool DevelopmentMode();

// The automated player the command line asked for (--bot, --bot-shots).
struct BotRequest {
    bool on = false;
    std::string shotsDir;  // empty: no pictures
};
BotRequest RequestedBot();

// A game-side starter: called once the world and the engine modules exist, before the first
// scene loads. Register from a static initialiser.
bool RegisterGameStarter(std::function<void(World&)> start);

// Writes the frame being drawn now to a PNG at `path` once it is rendered (only where there is
// a GL context: a window, or a headless run asked for pictures). False without one.
bool CaptureScreenshot(const std::string& path);

}  // namespace engine::platform
