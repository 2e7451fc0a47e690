#pragma once
// Boolean arrays as one string entry of the settings store: Base64 (standard alphabet, "="
// padding) of the bytes  02 | count (int32, little-endian) | flags, eight to a byte, element i
// at bit i % 8 of flag byte i / 8, unused high bits 0.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct PackedBoolArray {
    static std::string Encode(const std::vector<bool>& flags);

    // The flags stored under `key` in `text`. Never fails: text that is not Base64, too short,
    // not a boolean array or with an impossible count reads as an empty array, with one
    // development log line naming the key.
    static std::vector<bool> Decode(std::string_view text, std::string_view key);

    // The largest count accepted when reading; anything larger can only be a corrupt entry
    // (the game stores a handful of flags) and would otherwise make reading allocate without
    // bound.
    static constexpr int32_t kMaxCount = 1 << 16;

    static std::string Base64Encode(const std::vector<uint8_t>& bytes);
    // False when the text is not well-formed Base64.
    static bool Base64Decode(std::string_view text, std::vector<uint8_t>& out);
};
