// Any text as an --input script or a --replay recording. The parser must never crash, must say
// file, line and what is wrong when it refuses, and what it accepts must format back to lines
// that read to the same events.

#include "engine/input/internal/input_script.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    engine::InputScript script;
    std::string error;
    if (!engine::ParseInputScript(text, "fuzz.txt", script, error)) {
        if (error.rfind("fuzz.txt:", 0) != 0) std::abort();
        for (unsigned char c : error)
            if (c < 0x20 || c >= 0x7f) std::abort();  // a message is one clean line
        return 0;
    }
    std::string again;
    for (const engine::InputEvent& e : script.events) again += engine::FormatInputEvent(e) + "\n";
    engine::InputScript reread;
    if (!engine::ParseInputScript(again, "again.txt", reread, error)) std::abort();
    if (reread.events != script.events) std::abort();
    return 0;
}
