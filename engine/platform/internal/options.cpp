/*
 * Turns the command line into an Options struct and picks the directory for saved data.
 * ParseOptions walks the arguments once, checking numbers through ParseInt and ParseFloat as it
 * meets them, and tests combinations of options only after the last argument, so their order does
 * not matter. The first problem ends parsing with a message in the error string. ResolveDataDir
 * works separately, from a directory setting and the environment.
 */
#include "engine/platform/internal/options.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>

namespace engine::platform {

namespace {

// Accepts a decimal number only when it fills the whole string and lies in [lo, hi], both ends
// included. "12a" leaves end at the 'a' and fails, and "abc" fails because end never moves. On
// failure out is left untouched.
bool ParseInt(const std::string& s, long long lo, long long hi, long long& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    // strtoll sets errno on overflow but does not clear it on success, so a stale value from an
    // earlier call would reject a good number.
    errno = 0;
    long long v = std::strtoll(s.c_str(), &end, 10);
    if (errno || *end || v < lo || v > hi) return false;
    out = v;
    return true;
}

bool ParseFloat(const std::string& s, double& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    errno = 0;
    double v = std::strtod(s.c_str(), &end);
    // strtod reads "inf" and "nan" without an error, so they have to be turned away separately.
    if (errno || *end || !std::isfinite(v)) return false;
    out = v;
    return true;
}

}  // namespace

// One string literal, so the pointer stays valid for the whole run. The defaults are written out
// by hand and have to follow any change to the real ones.
const char* UsageText() {
    return "usage: landfall [options]\n"
           "  --headless            no window and no sound device; fixed frame time\n"
           "  --frames N            stop after N frames\n"
           "  --dt SECONDS          headless frame time (default 1/60)\n"
           "  --seed S              seed of the random generator (default 1)\n"
           "  --scene NAME|PATH     first scene, by name or .yaml path (default: build index 0)\n"
           "  --data-dir DIR        where saved data lives (default: $XDG_DATA_HOME/landfall)\n"
           "  --size WxH            window or headless frame size (default 1280x720)\n"
           "  --screenshot FILE.png write the last frame as a PNG\n"
           "  --dump FILE.json      write every object and its fields after the last frame\n"
           "  --input FILE          scripted touches and keys at frame numbers\n"
           "  --record FILE         record this run's input\n"
           "  --replay FILE         play back recorded input\n"
           "  --ads BACKEND         adverts: unsupported (default), local (the game's own card), test\n"
           "  --bake-nav DIR        bake the navigation mesh of every scene of the build list into DIR\n"
           "  --bake-data DIR       parse every data file of the assets folder into DIR (the data cache)\n"
           "  --log                 print engine events\n"
           "  --startup-times       print when each start-up step ends and the first frame is done\n"
           "  --dev                 development keys: Space takes 10 health, H 10 mental health\n"
           "  --bot                 an automated player plays the whole game by touches, then quits\n"
           "  --bot-shots DIR       with --bot: a PNG at each phase and conversation, into DIR\n"
           "  --hash-every N        print a hash of the world every N frames (\"hash FRAME HEX\")\n"
           "  --help                this text\n";
}

// Writes straight into o, so after a false return it may hold the options read before the bad one.
// An option given twice keeps its last value. --help only sets a flag: parsing goes on, and a
// later mistake still fails.
bool ParseOptions(const std::vector<std::string>& args, Options& o, std::string& error) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Steps i past the value it takes, so the loop does not read it again as an option. The
        // next argument is taken whatever it looks like: "--scene --log" names a scene "--log" and
        // leaves logging as it was.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--log") {
            o.log = true;
        } else if (a == "--startup-times") {
            o.startupTimes = true;
        } else if (a == "--dev") {
            o.dev = true;
        } else if (a == "--bot") {
            o.bot = true;
        } else if (a == "--bot-shots") {
            if (!value(o.botShots)) return false;
            // An empty path would look like an option not given to the --bot check after the loop.
            if (o.botShots.empty()) {
                error = "--bot-shots: expected a directory, got an empty path";
                return false;
            }
        } else if (a == "--hash-every") {
            long long n;
            if (!value(v)) return false;
            // Starts at 1, since an interval of 0 frames has no meaning; the upper bound of 2^30
            // keeps the cast to int exact.
            if (!ParseInt(v, 1, 1LL << 30, n)) {
                error = "--hash-every: expected a whole number of frames from 1, got \"" + v + "\"";
                return false;
            }
            o.hashEvery = static_cast<int>(n);
        } else if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--frames") {
            long long n;
            if (!value(v)) return false;
            if (!ParseInt(v, 0, 1LL << 40, n)) {
                error = "--frames: expected a whole number of frames, got \"" + v + "\"";
                return false;
            }
            // Large counts are accepted and clamped rather than refused: 3000000000 passes the
            // 2^40 bound and becomes 2147483647, the largest int.
            o.frames = static_cast<int>(std::min<long long>(n, 2147483647));
        } else if (a == "--dt") {
            double d;
            if (!value(v)) return false;
            if (!ParseFloat(v, d) || d <= 0 || d > 1) {
                error = "--dt: expected seconds in (0, 1], got \"" + v + "\"";
                return false;
            }
            o.dt = static_cast<float>(d);
            // Set apart from the value, so that an explicit --dt can be told from the default even
            // when the two are equal.
            o.dtGiven = true;
        } else if (a == "--seed") {
            long long n;
            if (!value(v)) return false;
            // The upper bound is the largest long long, so a bigger seed is caught by strtoll's
            // overflow error, not by the range test.
            if (!ParseInt(v, 0, 9223372036854775807LL, n)) {
                error = "--seed: expected a non-negative whole number, got \"" + v + "\"";
                return false;
            }
            o.seed = static_cast<unsigned long long>(n);
        } else if (a == "--size") {
            if (!value(v)) return false;
            auto x = v.find('x');
            long long w, h;
            // Splits at the first 'x': "1280x720" gives "1280" and "720". In "1280x720x2" the
            // second part is "720x2", which ParseInt refuses for its trailing text. A missing side
            // is an empty string and fails too.
            if (x == std::string::npos || !ParseInt(v.substr(0, x), 16, 16384, w) ||
                !ParseInt(v.substr(x + 1), 16, 16384, h)) {
                error = "--size: expected WIDTHxHEIGHT (16 to 16384 each), got \"" + v + "\"";
                return false;
            }
            o.width = static_cast<int>(w);
            o.height = static_cast<int>(h);
            o.sizeGiven = true;
        } else if (a == "--scene") {
            if (!value(o.scene)) return false;
        } else if (a == "--data-dir") {
            if (!value(o.dataDir)) return false;
            // ResolveDataDir reads an empty setting as none given and would quietly fall back to
            // the environment.
            if (o.dataDir.empty()) {
                error = "--data-dir: expected a directory, got an empty path";
                return false;
            }
        } else if (a == "--screenshot") {
            if (!value(o.screenshot)) return false;
        } else if (a == "--dump") {
            if (!value(o.dump)) return false;
        } else if (a == "--input") {
            if (!value(o.input)) return false;
        } else if (a == "--record") {
            if (!value(o.record)) return false;
        } else if (a == "--replay") {
            if (!value(o.replay)) return false;
        } else if (a == "--ads") {
            if (!value(v)) return false;
            // Checked against the fixed list here, so a misspelt backend stops the parse instead
            // of being stored.
            if (v != "unsupported" && v != "local" && v != "test") {
                error = "--ads: expected unsupported, local or test, got \"" + v + "\"";
                return false;
            }
            o.ads = v;
        } else if (a == "--bake-nav") {
            if (!value(o.bakeNav)) return false;
        } else if (a == "--bake-data") {
            if (!value(o.bakeData)) return false;
        } else {
            error = "unknown option \"" + a + "\" (see --help)";
            return false;
        }
    }
    // From here on an empty string stands for an option that was not given.
    if (!o.input.empty() && !o.replay.empty()) {
        error = "--input and --replay cannot be used together";
        return false;
    }
    if (o.bot && !o.replay.empty()) {
        error = "--bot and --replay cannot be used together: the recording already holds the bot's touches";
        return false;
    }
    if (!o.botShots.empty() && !o.bot) {
        error = "--bot-shots needs --bot";
        return false;
    }
    return true;
}

// The first source that is set wins: the option, XDG_DATA_HOME, HOME, then the current directory.
// The option is used exactly as given, while the others get a subfolder: HOME=/home/player yields
// /home/player/.local/share/landfall. A variable set to an empty string counts as unset.
std::string ResolveDataDir(const std::string& option) {
    namespace fs = std::filesystem;
    fs::path dir;
    if (!option.empty()) {
        dir = option;
    } else if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
        dir = fs::path(xdg) / "landfall";
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        dir = fs::path(home) / ".local" / "share" / "landfall";
    } else {
        dir = fs::current_path() / "landfall-data";
    }
    std::error_code ec;
    // Makes missing parents as well, and an existing directory is no error. The error_code
    // overload keeps a failure from throwing; ec is not looked at, so the path is returned whether
    // or not the directory exists.
    fs::create_directories(dir, ec);
    return dir.string();
}

}  // namespace engine::platform
