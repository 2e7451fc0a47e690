#pragma once
// The command line of `landfall`.

#include <optional>
#include <string>
#include <vector>

namespace engine::platform {

struct Options {
    bool headless = false;
    int frames = -1;                // stop after this many frames; -1: run until quit
    float dt = 1.0f / 60.0f;        // headless frame time
    bool dtGiven = false;
    unsigned long long seed = 1;
    std::string scene;              // first scene by name or path; empty: build index 0
    std::string dataDir;            // saved data; empty: the XDG data directory
    int width = 1280;
    int height = 720;
    bool sizeGiven = false;
    std::string screenshot;         // PNG of the last frame
    std::string dump;               // JSON of the world after the last frame
    std::string input;              // scripted input events for a headless run
    std::string record;             // where to record this run's input
    std::string replay;             // recorded input to play back
    std::string ads = "unsupported";  // advertising back end: unsupported, local or test
    std::string bakeNav;            // bake the build list's navigation meshes into this directory
    std::string bakeData;           // parse every data file into this directory (the data cache)
    bool log = false;
    bool startupTimes = false;      // print when each start-up step ends, to stderr
    bool dev = false;               // development keys (Space: a hit, H: a fright)
    bool help = false;
    bool bot = false;               // the automated player plays (game/bot)
    std::string botShots;           // where the automated player leaves its pictures
    int hashEvery = 0;              // print a hash of the world every this many frames; 0: never
};

// Parses argv. On a bad option returns false with a one-line message in `error`.
bool ParseOptions(const std::vector<std::string>& args, Options& out, std::string& error);
const char* UsageText();
// The data directory for saved data: the option, else $XDG_DATA_HOME/landfall, else
// ~/.local/share/landfall. Created if missing.
std::string ResolveDataDir(const std::string& option);

}  // namespace engine::platform
