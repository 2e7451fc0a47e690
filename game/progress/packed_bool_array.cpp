/*
 * Packs flags into a byte buffer and writes that as Base64, and reads such text back with a check
 * at each stage. Encode and Decode handle the header and bits, and leave the text form to the two
 * Base64 functions. For the flags true, false, true the bytes are 02 03 00 00 00 05 and the text
 * is "AgMAAAAF".
 */
#include "game/progress/packed_bool_array.h"

#include "engine/core/log.h"

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr uint8_t kBooleanArrayType = 2;

int Base64Value(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

}  // namespace

std::string PackedBoolArray::Base64Encode(const std::vector<uint8_t>& bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (size_t i = 0; i < bytes.size(); i += 3) {
        // Three bytes form one 24-bit number, cut into four 6-bit digits. A last group of one byte
        // yields two digits and "==", one of two bytes yields three digits and "=".
        uint32_t n = static_cast<uint32_t>(bytes[i]) << 16;
        if (i + 1 < bytes.size()) n |= static_cast<uint32_t>(bytes[i + 1]) << 8;
        if (i + 2 < bytes.size()) n |= bytes[i + 2];
        out += kAlphabet[(n >> 18) & 63];
        out += kAlphabet[(n >> 12) & 63];
        out += i + 1 < bytes.size() ? kAlphabet[(n >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? kAlphabet[n & 63] : '=';
    }
    return out;
}

bool PackedBoolArray::Base64Decode(std::string_view text, std::vector<uint8_t>& out) {
    // Empty text passes and gives no bytes. After a false return `out` may still hold the groups
    // decoded before the bad one.
    out.clear();
    if (text.size() % 4 != 0) return false;
    for (size_t i = 0; i < text.size(); i += 4) {
        int v[4];
        int pad = 0;
        for (int k = 0; k < 4; ++k) {
            char c = text[i + k];
            if (c == '=') {
                // Padding only at the very end, and only in the last two places.
                if (i + 4 != text.size() || k < 2) return false;
                v[k] = 0;
                ++pad;
            } else {
                // A digit after padding, as in "AB=C", is malformed.
                if (pad) return false;
                v[k] = Base64Value(c);
                if (v[k] < 0) return false;
            }
        }
        uint32_t n = (static_cast<uint32_t>(v[0]) << 18) | (static_cast<uint32_t>(v[1]) << 12) |
                     (static_cast<uint32_t>(v[2]) << 6) | static_cast<uint32_t>(v[3]);
        // Padding tells how many bytes the group held: "QQ==" has two pads and gives the single
        // byte 0x41.
        out.push_back(static_cast<uint8_t>(n >> 16));
        if (pad < 2) out.push_back(static_cast<uint8_t>(n >> 8));
        if (pad < 1) out.push_back(static_cast<uint8_t>(n));
    }
    return true;
}

std::string PackedBoolArray::Encode(const std::vector<bool>& flags) {
    auto n = static_cast<uint32_t>(flags.size());
    std::vector<uint8_t> bytes = {kBooleanArrayType, static_cast<uint8_t>(n), static_cast<uint8_t>(n >> 8),
                                  static_cast<uint8_t>(n >> 16), static_cast<uint8_t>(n >> 24)};
    // Rounds up to whole flag bytes: 8 flags take one, 9 take two. The zero fill matters, as the
    // loop below only sets bits.
    bytes.resize(5 + (flags.size() + 7) / 8, 0);
    for (size_t i = 0; i < flags.size(); ++i)
        if (flags[i]) bytes[5 + i / 8] |= static_cast<uint8_t>(1u << (i % 8));
    return Base64Encode(bytes);
}

std::vector<bool> PackedBoolArray::Decode(std::string_view text, std::string_view key) {
    std::vector<uint8_t> bytes;
    // Text that is not Base64 cannot have been written by the game: treat it as corrupt.
    if (!Base64Decode(text, bytes) || bytes.size() < 5) {
        engine::log::Error("Corrupt preference file for " + std::string(key));
        return {};
    }
    if (bytes[0] != kBooleanArrayType) {
        engine::log::Error(std::string(key) + " is not a boolean array");
        return {};
    }
    auto count = static_cast<int32_t>(static_cast<uint32_t>(bytes[1]) | static_cast<uint32_t>(bytes[2]) << 8 |
                                      static_cast<uint32_t>(bytes[3]) << 16 |
                                      static_cast<uint32_t>(bytes[4]) << 24);
    // A set top bit in the fourth count byte makes the count negative, so both ends are checked
    // before the allocation.
    if (count < 0 || count > kMaxCount) {
        engine::log::Error("Corrupt preference file for " + std::string(key));
        return {};
    }
    std::vector<bool> flags(static_cast<size_t>(count), false);
    // Flags beyond the stored bytes stay false: a count of 10 with one flag byte leaves elements 8
    // and 9 unset.
    size_t stored = (bytes.size() - 5) * 8;
    for (size_t i = 0; i < flags.size() && i < stored; ++i) flags[i] = (bytes[5 + i / 8] >> (i % 8)) & 1;
    return flags;
}
