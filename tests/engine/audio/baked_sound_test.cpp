// Samples baked at build time: a clip whose recipe has a file reads it (and gets exactly what
// synthesis makes), another recipe does not, and a damaged file is refused with a warning and
// the clip synthesised.

#include "engine/audio/audio_clip.h"
#include "engine/core/log.h"
#include "engine/data/internal/data_cache.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using engine::AudioClip;

std::shared_ptr<AudioClip> Clip(float frequency, float length = 0.5f) {
    auto c = std::make_shared<AudioClip>();
    c->name = "Probe";
    c->length = length;
    c->sampleRate = 8000;
    engine::SoundVoice v;
    v.wave = engine::Waveform::Triangle;
    v.frequency = frequency;
    v.decay = 0.1f;
    c->voices.push_back(v);
    std::string error;
    EXPECT_TRUE(c->OnLoaded(error)) << error;
    return c;
}

std::string Bytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class BakedSoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps this run apart from the same test running in another build tree.
        dir = ::testing::TempDir() + "baked_sound_" + std::to_string(::getpid()) + "_" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(dir);
        engine::DataCache::SetDirectory("-");
    }
    void TearDown() override {
        engine::DataCache::SetDirectory("");
        engine::log::SetSink(nullptr);
        fs::remove_all(dir);
    }
    std::string dir;
};

TEST_F(BakedSoundTest, AClipReadsTheSamplesBakedForItsRecipe) {
    auto made = Clip(440);
    bool written = false;
    std::string error;
    ASSERT_TRUE(made->StoreBaked(dir, written, error)) << error;
    EXPECT_TRUE(written);
    ASSERT_TRUE(made->StoreBaked(dir, written, error)) << error;
    EXPECT_FALSE(written) << "a file that already holds the samples is left alone";

    // A file whose first sample is changed (its checksum made again) shows that the samples
    // come from the file.
    const fs::path file = fs::path(dir) / made->BakedFileName();
    std::string bytes = Bytes(file);
    const size_t firstSample = 28;
    bytes[firstSample] ^= 0x10;
    uint64_t h = 1469598103934665603ull;
    for (size_t i = 0; i + 8 < bytes.size(); ++i) {
        h ^= static_cast<unsigned char>(bytes[i]);
        h *= 1099511628211ull;
    }
    std::memcpy(bytes.data() + bytes.size() - 8, &h, 8);
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
    engine::DataCache::SetDirectory(dir);
    auto read = Clip(440);
    std::vector<int16_t> expected = made->samples();
    expected[0] = static_cast<int16_t>(expected[0] ^ 0x10);
    EXPECT_EQ(read->samples(), expected);
    auto other = Clip(220);
    EXPECT_NE(other->BakedFileName(), made->BakedFileName());
    engine::DataCache::SetDirectory("-");
    EXPECT_EQ(other->samples(), Clip(220)->samples()) << "a recipe with no file is synthesised";
}

// A long clip read from its file leaves its samples there: read a chunk at a time (as a
// streamed voice does) or whole, they are the samples made, and a file that goes missing
// afterwards gives silence rather than a crash.
TEST_F(BakedSoundTest, ALongClipIsReadFromItsFileAsItPlays) {
    const float length = AudioClip::kStreamSeconds + 1;
    auto made = Clip(330, length);
    bool written = false;
    std::string error;
    ASSERT_TRUE(made->StoreBaked(dir, written, error)) << error;
    const std::vector<int16_t>& expected = made->samples();

    engine::DataCache::SetDirectory(dir);
    auto read = Clip(330, length);
    ASSERT_EQ(read->sampleCount(), expected.size());
    const size_t chunks[] = {1, 2000, 4093};
    for (size_t chunk : chunks) {
        std::vector<int16_t> got(expected.size());
        for (size_t at = 0; at < got.size(); at += chunk)
            ASSERT_TRUE(read->ReadSamples(at, std::min(chunk, got.size() - at), got.data() + at)) << chunk;
        EXPECT_EQ(got, expected) << "in chunks of " << chunk;
    }
    int16_t past[2] = {7, 7};
    EXPECT_FALSE(read->ReadSamples(expected.size() - 1, 2, past)) << "a read past the end is refused";
    EXPECT_EQ(past[0], 0);

    auto whole = Clip(330, length);
    EXPECT_EQ(whole->samples(), expected) << "asked for whole, the file is read whole";
    engine::DataCache::SetDirectory("-");

    fs::remove_all(dir);
    std::vector<int16_t> gone(100, 7);
    EXPECT_FALSE(read->ReadSamples(0, gone.size(), gone.data()));
    EXPECT_EQ(gone, std::vector<int16_t>(100, 0)) << "an unreadable chunk is silent";
}

TEST_F(BakedSoundTest, ADamagedFileIsRefusedAndTheClipSynthesised) {
    auto made = Clip(440);
    bool written = false;
    std::string error;
    ASSERT_TRUE(made->StoreBaked(dir, written, error)) << error;
    const fs::path file = fs::path(dir) / made->BakedFileName();
    const std::string good = Bytes(file);
    struct Damage {
        const char* what;
        std::string bytes;
        const char* why;
    } damages[] = {
        {"cut short", good.substr(0, good.size() - 9), "it is not as long as the clip"},
        {"a sample changed", [&] { std::string b = good; b[40] ^= 1; return b; }(), "its checksum does not match"},
        {"another format", [&] { std::string b = good; b[6] = '0'; return b; }(), "not a baked sound of this version"},
    };
    for (const Damage& d : damages) {
        std::ofstream(file, std::ios::binary | std::ios::trunc) << d.bytes;
        std::vector<std::string> warnings;
        engine::log::SetSink([&](engine::log::Level level, std::string_view m) {
            if (level == engine::log::Level::Warning) warnings.emplace_back(m);
        });
        engine::DataCache::SetDirectory(dir);
        auto clip = Clip(440);
        EXPECT_EQ(clip->samples(), made->samples()) << d.what;
        engine::DataCache::SetDirectory("-");
        engine::log::SetSink(nullptr);
        ASSERT_EQ(warnings.size(), 1u) << d.what;
        EXPECT_EQ(warnings[0], "baked sound " + file.string() + " is damaged (" + d.why +
                                   "); synthesising clip:Probe instead")
            << d.what;
    }
}

}  // namespace
