/*
 * Translates between input events and their text lines, in both directions. Loading reads a whole
 * file, and parsing goes line by line, checks the word count and every value, and stops at the
 * first error with its file and line number. The parsed events end up sorted by frame, and fitting
 * then scales their positions to the real screen as a separate step. Formatting writes the same
 * words that parsing accepts, so a change to an event's syntax has to be made on both sides.
 */
#include "engine/input/internal/input_script.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace engine {

namespace {

// One row for an event whose word maps straight to a type and one of a few argument shapes. Words
// that make two events or need their own value checks are handled in ParseInputScript before the
// table is searched.
struct EventSyntax {
    const char* word;
    InputEvent::Type type;
    // The words expected after the event word. FingerXY and ButtonXY both store their first number
    // in InputEvent::finger but allow different ranges.
    enum Args { FingerXY, Finger, KeyArg, ButtonXY, XY } args;
};

constexpr EventSyntax kSyntax[] = {
    {"down", InputEvent::Type::Down, EventSyntax::FingerXY},
    {"move", InputEvent::Type::Move, EventSyntax::FingerXY},
    {"up", InputEvent::Type::Up, EventSyntax::FingerXY},
    {"cancel", InputEvent::Type::Cancel, EventSyntax::Finger},
    {"keydown", InputEvent::Type::KeyDown, EventSyntax::KeyArg},
    {"keyup", InputEvent::Type::KeyUp, EventSyntax::KeyArg},
    {"mousedown", InputEvent::Type::MouseDown, EventSyntax::ButtonXY},
    {"mousemove", InputEvent::Type::MouseMove, EventSyntax::XY},
    {"mouseup", InputEvent::Type::MouseUp, EventSyntax::ButtonXY},
};
// Used only in error messages. It also lists the words that are not in kSyntax, so a new word has
// to be added here by hand.
constexpr const char* kWords =
    "down, move, up, cancel, tap, keydown, keyup, press, mousedown, mousemove, mouseup, wheel, dt, padaxis, paddown, padup, size";

// A message quoting the file stays one readable line whatever the file holds (a binary file
// given by mistake): other bytes are written as \xNN, and a long quote is cut.
std::string Printable(std::string_view text) {
    // Checked before each byte is added, so the result can pass it a little: at 159 characters an
    // escape makes 163, and a further byte then adds the dots. A text of exactly 160 plain
    // characters is not cut.
    constexpr size_t kLongest = 160;
    std::string out;
    // Read as unsigned, so that bytes from 0x80 up print as two hex digits instead of a
    // sign-extended number.
    for (unsigned char c : text) {
        if (out.size() >= kLongest) {
            out += "...";
            break;
        }
        if (c >= 0x20 && c < 0x7f) {
            out += static_cast<char>(c);
        } else {
            // Holds a backslash, an x, two digits and the terminating zero.
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        }
    }
    return out;
}

// Splits at any run of whitespace. A carriage return counts as whitespace, so files with Windows
// line ends parse the same.
std::vector<std::string> Split(std::string_view line) {
    std::vector<std::string> out;
    std::istringstream in{std::string(line)};
    std::string w;
    while (in >> w) out.push_back(w);
    return out;
}

// Accepts a word only if all of it is a decimal number from lo to hi; `out` is left alone on
// failure. "12x" fails because parsing stops at the x, and a number too large for a long fails
// through errno.
bool ToInt(const std::string& s, long lo, long hi, int& out) {
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it on success, so an old value would look
    // like a failure.
    errno = 0;
    long v = std::strtol(s.c_str(), &end, 10);
    if (s.empty() || errno || *end || v < lo || v > hi) return false;
    out = static_cast<int>(v);
    return true;
}

// Same rules as ToInt. strtof also accepts "nan" and "inf", which the finite test refuses, so no
// such value reaches a position or a frame length.
bool ToFloat(const std::string& s, float& out) {
    char* end = nullptr;
    errno = 0;
    float v = std::strtof(s.c_str(), &end);
    if (s.empty() || errno || *end || !std::isfinite(v)) return false;
    out = v;
    return true;
}

}  // namespace

// On failure `out` keeps what was read before the bad line, unsorted, so callers should use it
// only after a true result. An empty text is valid and gives no events.
bool ParseInputScript(std::string_view text, std::string_view fileName, InputScript& out,
                      std::string& error) {
    out = {};
    int lineNo = 0;
    size_t pos = 0;
    // Returns false so that callers can write `return fail(...)`. The argument lambdas below call
    // it themselves, which is why their callers return a plain false.
    auto fail = [&](const std::string& msg) {
        error = std::string(fileName) + ":" + std::to_string(lineNo) + ": " + Printable(msg);
        return false;
    };
    while (pos <= text.size()) {
        size_t nl = text.find('\n', pos);
        std::string_view line = text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
        // Without a final line break, pos moves one past the size, which ends the loop. For "a\nb"
        // it goes 0, 2, 4. A text that ends in a line break gets one more, empty pass.
        pos = nl == std::string_view::npos ? text.size() + 1 : nl + 1;
        // Counted before blank and comment lines are skipped, so the numbers match those in an
        // editor.
        ++lineNo;
        // A # starts a comment anywhere in the line, not just at its beginning.
        if (size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
        auto w = Split(line);
        if (w.empty()) continue;

        // The only line without a frame number, so it is tested first. It may stand anywhere, and
        // the last one wins for the whole file, since nothing is scaled during parsing.
        if (w[0] == "screen") {
            if (w.size() != 3 || !ToInt(w[1], 1, 100000, out.screenWidth) ||
                !ToInt(w[2], 1, 100000, out.screenHeight))
                return fail("screen: expected \"screen WIDTH HEIGHT\" in whole pixels");
            continue;
        }
        InputEvent e;
        if (!ToInt(w[0], 0, 1 << 30, e.frame))
            return fail("frame: expected a frame number (0 or more), got \"" + w[0] + "\"");
        if (w.size() < 2) return fail("event: missing after the frame number (one of " + std::string(kWords) + ")");
        const std::string& word = w[1];
        // `n` leaves out the frame and the event word: "12 tap 0 100 200" has five words and n is
        // 3. This has to run before w[2] and later words are read, and the short-circuit
        // conditions below rely on that order.
        auto args = [&](size_t n, const char* shape) -> bool {
            if (w.size() == n + 2) return true;
            fail(word + ": expected \"FRAME " + word + " " + shape + "\"");
            return false;
        };
        auto finger = [&](const std::string& s) {
            if (ToInt(s, 0, 1000, e.finger)) return true;
            fail(word + ": finger: expected a finger id from 0 to 1000, got \"" + s + "\"");
            return false;
        };
        auto xy = [&](const std::string& sx, const std::string& sy) {
            if (ToFloat(sx, e.position.x) && ToFloat(sy, e.position.y)) return true;
            fail(word + ": position: expected two numbers, got \"" + sx + " " + sy + "\"");
            return false;
        };
        auto key = [&](const std::string& s) {
            auto k = ParseKey(s);
            // A name that parses to Key::None is refused like an unknown one, since it stands for
            // no key.
            if (k && *k != Key::None) {
                e.key = *k;
                return true;
            }
            fail(word + ": key: unknown key \"" + s + "\" (keys are named like Space, H, Alpha1, UpArrow)");
            return false;
        };

        // Shorthands: a tap is a press and release, a key press a down and up, in one frame;
        // the input step spreads the release over the next frame.
        if (word == "tap") {
            if (!args(3, "FINGER X Y") || !finger(w[2]) || !xy(w[3], w[4])) return false;
            // Both events share frame, finger and position; the stable sort at the end keeps the
            // press ahead of the release.
            e.type = InputEvent::Type::Down;
            out.events.push_back(e);
            e.type = InputEvent::Type::Up;
            out.events.push_back(e);
            continue;
        }
        if (word == "press") {
            if (!args(1, "KEY") || !key(w[2])) return false;
            e.type = InputEvent::Type::KeyDown;
            out.events.push_back(e);
            e.type = InputEvent::Type::KeyUp;
            out.events.push_back(e);
            continue;
        }
        if (word == "dt") {
            if (!args(1, "SECONDS")) return false;
            if (!ToFloat(w[2], e.seconds) || e.seconds < 0)
                return fail("dt: seconds: expected the frame's length in seconds (0 or more), got \"" + w[2] + "\"");
            e.type = InputEvent::Type::FrameTime;
            out.events.push_back(e);
            continue;
        }
        if (word == "size") {
            // The window changed size (a drag of its edge, fullscreen): later positions are on
            // the new screen.
            int width = 0, height = 0;
            if (!args(2, "WIDTH HEIGHT")) return false;
            if (!ToInt(w[2], 1, 100000, width) || !ToInt(w[3], 1, 100000, height))
                return fail("size: expected the new width and height in whole pixels, got \"" + w[2] + " " + w[3] + "\"");
            e.type = InputEvent::Type::Resize;
            // The size travels in the position field, so FitInputScript scales it along with the
            // positions.
            e.position = {static_cast<float>(width), static_cast<float>(height)};
            out.events.push_back(e);
            continue;
        }
        if (word == "wheel") {
            if (!args(1, "CLICKS")) return false;
            // Zero clicks would be an event without effect, and the platform side drops those too.
            if (!ToInt(w[2], -1000, 1000, e.finger) || e.finger == 0)
                return fail("wheel: clicks: expected a whole number of clicks, up positive, not 0, got \"" + w[2] + "\"");
            e.type = InputEvent::Type::Wheel;
            out.events.push_back(e);
            continue;
        }
        if (word == "padaxis") {
            if (!args(2, "AXIS VALUE")) return false;
            auto a = ParseGamepadAxis(w[2]);
            if (!a) return fail("padaxis: axis: unknown axis \"" + w[2] + "\" (LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger)");
            if (!ToFloat(w[3], e.value) || e.value < -1 || e.value > 1)
                return fail("padaxis: value: expected a number from -1 to 1, got \"" + w[3] + "\"");
            e.type = InputEvent::Type::PadAxis;
            e.axis = *a;
            out.events.push_back(e);
            continue;
        }
        if (word == "paddown" || word == "padup") {
            if (!args(1, "BUTTON")) return false;
            auto b = ParseGamepadButton(w[2]);
            if (!b) return fail(word + ": button: unknown gamepad button \"" + w[2] + "\" (A, B, X, Y, Start, DPadUp...)");
            // Both words share one branch, as only the type differs.
            e.type = word == "paddown" ? InputEvent::Type::PadDown : InputEvent::Type::PadUp;
            e.button = *b;
            out.events.push_back(e);
            continue;
        }
        const EventSyntax* syn = nullptr;
        for (auto& s : kSyntax)
            if (word == s.word) syn = &s;
        if (!syn) return fail("event: unknown event \"" + word + "\" (expected one of " + kWords + ")");
        e.type = syn->type;
        switch (syn->args) {
            case EventSyntax::FingerXY:
                // Checked left to right: the count first, then each value, so the message names
                // the first thing that is wrong.
                if (!args(3, "FINGER X Y") || !finger(w[2]) || !xy(w[3], w[4])) return false;
                break;
            case EventSyntax::Finger:
                if (!args(1, "FINGER") || !finger(w[2])) return false;
                break;
            case EventSyntax::KeyArg:
                if (!args(1, "KEY") || !key(w[2])) return false;
                break;
            case EventSyntax::ButtonXY:
                if (!args(3, "BUTTON X Y")) return false;
                // Range 0 to 2 matches the three mouse buttons the input system keeps state for.
                if (!ToInt(w[2], 0, 2, e.finger))
                    return fail(word + ": button: expected 0 (left), 1 (right) or 2 (middle)");
                if (!xy(w[3], w[4])) return false;
                break;
            case EventSyntax::XY:
                if (!args(2, "X Y") || !xy(w[2], w[3])) return false;
                break;
        }
        out.events.push_back(e);
    }
    // Lines may come in any frame order. The sort must be stable, because events of one frame have
    // to stay in file order: frames 5, 3, 5 become 3, then the two fives as written.
    std::stable_sort(out.events.begin(), out.events.end(),
                     [](const InputEvent& a, const InputEvent& b) { return a.frame < b.frame; });
    return true;
}

// Errors start with the path; those found by the parser also carry the line number.
bool LoadInputScript(const std::string& path, InputScript& out, std::string& error) {
    std::error_code ec;
    // On some systems a directory opens like a file and reads as nothing, which would pass as an
    // empty script. The error_code form does not throw, and a missing path falls through to the
    // open check below.
    if (std::filesystem::is_directory(path, ec)) {
        error = path + ": is a directory, not an input file";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot open the input file";
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    return ParseInputScript(ss.str(), path, out, error);
}

// Writes the long forms only: a tap or press from a script comes out as its two separate events.
std::string FormatInputEvent(const InputEvent& e) {
    char buf[160];
    // %.9g gives back the same float when read.
    switch (e.type) {
        case InputEvent::Type::Down:
        case InputEvent::Type::Move:
        case InputEvent::Type::Up: {
            const char* w = e.type == InputEvent::Type::Down ? "down" : e.type == InputEvent::Type::Move ? "move" : "up";
            std::snprintf(buf, sizeof buf, "%d %s %d %.9g %.9g", e.frame, w, e.finger,
                          static_cast<double>(e.position.x), static_cast<double>(e.position.y));
            break;
        }
        case InputEvent::Type::Cancel: std::snprintf(buf, sizeof buf, "%d cancel %d", e.frame, e.finger); break;
        case InputEvent::Type::KeyDown:
        case InputEvent::Type::KeyUp:
            // The name has to be one that ParseKey reads back, or the recording could not be
            // replayed. The same holds for the axis and button names below.
            std::snprintf(buf, sizeof buf, "%d %s %s", e.frame,
                          e.type == InputEvent::Type::KeyDown ? "keydown" : "keyup",
                          std::string(KeyName(e.key)).c_str());
            break;
        case InputEvent::Type::MouseDown:
        case InputEvent::Type::MouseUp:
            std::snprintf(buf, sizeof buf, "%d %s %d %.9g %.9g", e.frame,
                          e.type == InputEvent::Type::MouseDown ? "mousedown" : "mouseup", e.finger,
                          static_cast<double>(e.position.x), static_cast<double>(e.position.y));
            break;
        case InputEvent::Type::MouseMove:
            std::snprintf(buf, sizeof buf, "%d mousemove %.9g %.9g", e.frame,
                          static_cast<double>(e.position.x), static_cast<double>(e.position.y));
            break;
        case InputEvent::Type::FrameTime:
            std::snprintf(buf, sizeof buf, "%d dt %.9g", e.frame, static_cast<double>(e.seconds));
            break;
        case InputEvent::Type::PadAxis:
            std::snprintf(buf, sizeof buf, "%d padaxis %s %.9g", e.frame, std::string(GamepadAxisName(e.axis)).c_str(),
                          static_cast<double>(e.value));
            break;
        case InputEvent::Type::Wheel: std::snprintf(buf, sizeof buf, "%d wheel %d", e.frame, e.finger); break;
        case InputEvent::Type::Resize:
            // Written as whole numbers because the parser takes only whole pixels for a size.
            std::snprintf(buf, sizeof buf, "%d size %d %d", e.frame, static_cast<int>(e.position.x),
                          static_cast<int>(e.position.y));
            break;
        case InputEvent::Type::PadDown:
        case InputEvent::Type::PadUp:
            std::snprintf(buf, sizeof buf, "%d %s %s", e.frame, e.type == InputEvent::Type::PadDown ? "paddown" : "padup",
                          std::string(GamepadButtonName(e.button)).c_str());
            break;
    }
    return buf;
}

// The axes are scaled separately, so a different aspect ratio stretches positions. From 1000x500
// to 2000x1500, (100, 100) becomes (200, 300).
void FitInputScript(InputScript& script, int w, int h) {
    // A script without a screen line has width 0: its positions are taken as they are, and the
    // division below never sees a zero.
    if (script.screenWidth <= 0 || (script.screenWidth == w && script.screenHeight == h)) return;
    float sx = static_cast<float>(w) / static_cast<float>(script.screenWidth);
    float sy = static_cast<float>(h) / static_cast<float>(script.screenHeight);
    for (auto& e : script.events) {
        // Applied to every event without looking at its type; those that carry no position hold
        // zeros, which scaling leaves unchanged.
        e.position = {e.position.x * sx, e.position.y * sy};
        // Scaling can leave a fraction, and the formatter cuts fractions off. A width of 333
        // scaled by 1.5 is 499.5 and rounds to 500, where cutting would give 499.
        if (e.type == InputEvent::Type::Resize) e.position = {std::round(e.position.x), std::round(e.position.y)};
    }
    // The script now counts as written for this screen, so fitting it again to the same size
    // changes nothing.
    script.screenWidth = w;
    script.screenHeight = h;
}

}  // namespace engine
