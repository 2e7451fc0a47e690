// The chunks a streamed voice queues: laid end to end they must be the clip from its starting
// sample, wrapping exactly when it loops (no gap, no repeated sample at the seam), and ending
// exactly at the last sample when it does not.

#include "engine/audio/internal/sample_stream.h"

#include <gtest/gtest.h>

#include <numeric>

namespace {

using engine::SampleStream;

// Every sample different, so a skipped or repeated one shows.
std::vector<int16_t> Clip(size_t n) {
    std::vector<int16_t> s(n);
    std::iota(s.begin(), s.end(), static_cast<int16_t>(-500));
    return s;
}

// Reads `total` samples (or until the stream ends) in chunks of `chunk`, checking that each
// chunk's reported first sample is where the previous one left off.
std::vector<int16_t> Drain(SampleStream& stream, size_t chunk, size_t total, const std::vector<int16_t>& clip) {
    std::vector<int16_t> out, buf(chunk);
    size_t expectedFirst = SIZE_MAX;
    while (out.size() < total) {
        size_t first = 0;
        const size_t n = stream.Read(buf.data(), std::min(chunk, total - out.size()), first);
        if (n == 0) break;
        if (expectedFirst != SIZE_MAX) {
            EXPECT_EQ(first, expectedFirst) << "chunk of " << chunk;
        }
        EXPECT_EQ(buf[0], clip[first]) << "a chunk begins with the sample it names";
        expectedFirst = (first + n) % clip.size();
        out.insert(out.end(), buf.begin(), buf.begin() + static_cast<long>(n));
    }
    return out;
}

TEST(SampleStreamTest, ALoopingStreamRepeatsTheClipWithoutAGapOrARepeat) {
    const auto clip = Clip(1000);
    struct Case {
        size_t chunk, start;
    } cases[] = {{1, 0}, {7, 0}, {250, 0}, {1000, 0}, {1003, 0}, {333, 999}, {64, 1500}};
    for (const Case& c : cases) {
        SampleStream stream(clip, c.start, true);
        const auto out = Drain(stream, c.chunk, 3500, clip);
        ASSERT_EQ(out.size(), 3500u) << "chunk " << c.chunk;
        for (size_t i = 0; i < out.size(); ++i)
            ASSERT_EQ(out[i], clip[(c.start + i) % clip.size()]) << "chunk " << c.chunk << ", sample " << i;
        EXPECT_FALSE(stream.ended());
    }
}

TEST(SampleStreamTest, AStreamThatDoesNotLoopEndsOnTheClipsLastSample) {
    const auto clip = Clip(1000);
    struct Case {
        size_t chunk, start, expected;
    } cases[] = {{250, 0, 1000}, {7, 0, 1000}, {4096, 0, 1000}, {100, 950, 50}, {100, 1000, 0}, {100, 5000, 0}};
    for (const Case& c : cases) {
        SampleStream stream(clip, c.start, false);
        const auto out = Drain(stream, c.chunk, 10000, clip);
        ASSERT_EQ(out.size(), c.expected) << "chunk " << c.chunk << " from " << c.start;
        if (!out.empty()) {
            EXPECT_EQ(out.front(), clip[c.start]);
            EXPECT_EQ(out.back(), clip.back());
        }
        EXPECT_TRUE(stream.ended());
        size_t first = 0;
        int16_t spare[4];
        EXPECT_EQ(stream.Read(spare, 4, first), 0u) << "nothing more once ended";
    }
}

TEST(SampleStreamTest, LoopingTurnedOffPartWayEndsTheCurrentPassAndASeekStartsAgain) {
    const auto clip = Clip(1000);
    SampleStream stream(clip, 0, true);
    auto out = Drain(stream, 300, 1200, clip);  // into the second pass
    stream.SetLoop(false);
    const auto rest = Drain(stream, 300, 10000, clip);
    ASSERT_EQ(rest.size(), 800u);
    EXPECT_EQ(rest.front(), clip[200]);
    EXPECT_EQ(rest.back(), clip.back());

    stream.Seek(10);
    const auto again = Drain(stream, 300, 10000, clip);
    ASSERT_EQ(again.size(), 990u);
    EXPECT_EQ(again.front(), clip[10]);

    const std::vector<int16_t> empty;
    SampleStream silent(empty, 0, true);
    size_t first = 0;
    int16_t spare[4];
    EXPECT_EQ(silent.Read(spare, 4, first), 0u) << "an empty clip gives nothing, looping or not";
}

}  // namespace
