// Feeds any text to the packed boolean array reader as a stored entry. It must never crash
// and never allocate beyond its count limit; what it accepts must encode back to an entry
// that reads the same.

#include "engine/core/log.h"
#include "game/progress/packed_bool_array.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        engine::log::SetSink([](engine::log::Level, std::string_view) {});
        return true;
    }();
    (void)quiet;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<bool> flags = PackedBoolArray::Decode(text, "Fuzz");
    if (flags.size() > static_cast<size_t>(PackedBoolArray::kMaxCount)) std::abort();
    if (PackedBoolArray::Decode(PackedBoolArray::Encode(flags), "Fuzz") != flags) std::abort();
    return 0;
}
