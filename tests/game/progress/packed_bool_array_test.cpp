// The packed boolean array: byte layout, Base64 text, and every way a stored entry can be bad.

#include "game/progress/packed_bool_array.h"
#include "tests/support/world_fixture.h"

namespace {

using testing_support::LogCapture;

// A text that fails to decode marks the test failed, yet the bytes are still returned: gtest's
// ASSERT macros cannot be used in a function that returns a value.
std::vector<uint8_t> Bytes(const std::string& text) {
    std::vector<uint8_t> b;
    EXPECT_TRUE(PackedBoolArray::Base64Decode(text, b)) << text;
    return b;
}

// Byte 0 is 2, the next four hold the flag count with its low byte first, and the flags follow,
// lowest bit first. Flags 0 and 2 set give 1 + 4 = 0x05; nine true flags fill 0xFF and spill into
// a second byte, 0x01.
TEST(PackedBoolArray, WritesTheDocumentedBytes) {
    struct Case {
        std::vector<bool> flags;
        std::vector<uint8_t> bytes;
        const char* text;  // empty: not checked
    } cases[] = {
        {{true, false, true, false, false, false}, {2, 6, 0, 0, 0, 0x05}, "AgYAAAAF"},
        {{false, false, false, false, false, false}, {2, 6, 0, 0, 0, 0x00}, "AgYAAAAA"},
        {std::vector<bool>(9, true), {2, 9, 0, 0, 0, 0xFF, 0x01}, ""},
        {{}, {2, 0, 0, 0, 0}, ""},
        {{false, false, false, false, false, false, false, true}, {2, 8, 0, 0, 0, 0x80}, ""},
    };
    for (auto& c : cases) {
        std::string text = PackedBoolArray::Encode(c.flags);
        EXPECT_EQ(Bytes(text), c.bytes) << text;
        if (*c.text) {
            EXPECT_EQ(text, c.text);
        }
        LogCapture logs;
        EXPECT_EQ(PackedBoolArray::Decode(text, "K"), c.flags);
        EXPECT_TRUE(logs.lines.empty()) << "a good entry reads without a log line";
    }
}

TEST(PackedBoolArray, CountDecidesTheLengthWhateverBitsAreStored) {
    // Count 10 over one flag byte: two false elements are added.
    std::string longer = PackedBoolArray::Base64Encode({2, 10, 0, 0, 0, 0xFF});
    EXPECT_EQ(PackedBoolArray::Decode(longer, "K"),
              (std::vector<bool>{true, true, true, true, true, true, true, true, false, false}));
    // Count 3 over a full byte: the surplus bits are dropped.
    std::string shorter = PackedBoolArray::Base64Encode({2, 3, 0, 0, 0, 0xFF});
    EXPECT_EQ(PackedBoolArray::Decode(shorter, "K"), (std::vector<bool>{true, true, true}));
}

// Bytes FF FF FF 7F are a count of 2147483647, low byte first, which must be refused rather than
// filled up with false as a count of 10 over one byte is. A full header whose first byte is not 2
// gets its own message.
TEST(PackedBoolArray, BadEntriesReadEmptyWithTheirLogLine) {
    struct Case {
        std::string text;
        const char* line;
    } cases[] = {
        {PackedBoolArray::Base64Encode({2, 6, 0}), "Corrupt preference file for MedalsWon"},
        {"", "Corrupt preference file for MedalsWon"},
        {PackedBoolArray::Base64Encode({1, 6, 0, 0, 0, 5}), "MedalsWon is not a boolean array"},
        {PackedBoolArray::Base64Encode({2, 0xFF, 0xFF, 0xFF, 0xFF}), "Corrupt preference file for MedalsWon"},
        {PackedBoolArray::Base64Encode({2, 0xFF, 0xFF, 0xFF, 0x7F}), "Corrupt preference file for MedalsWon"},
        {"not base64!", "Corrupt preference file for MedalsWon"},
        {"AgYAAAA", "Corrupt preference file for MedalsWon"},   // length not a multiple of 4
        {"Ag=YAAAA", "Corrupt preference file for MedalsWon"},  // padding in the middle
        {"True", "Corrupt preference file for MedalsWon"},      // decodes to three bytes
    };
    for (auto& c : cases) {
        // A new capture for each case keeps the lines of earlier cases out of the count below.
        LogCapture logs;
        EXPECT_TRUE(PackedBoolArray::Decode(c.text, "MedalsWon").empty()) << c.text;
        // ASSERT ends the test when nothing was logged, since lines[0] would then be out of range.
        ASSERT_EQ(logs.lines.size(), 1u) << c.text;
        EXPECT_EQ(logs.lines[0], c.line);
    }
}

// Lengths 0 to 39 cover all three remainders by 3, so texts with no, one and two padding signs are
// read back.
TEST(PackedBoolArray, Base64RoundTripsEveryLength) {
    for (size_t n = 0; n < 40; ++n) {
        std::vector<uint8_t> bytes(n);
        for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<uint8_t>(i * 37 + 11);
        std::vector<uint8_t> back;
        ASSERT_TRUE(PackedBoolArray::Base64Decode(PackedBoolArray::Base64Encode(bytes), back));
        EXPECT_EQ(back, bytes);
    }
}

}  // namespace
