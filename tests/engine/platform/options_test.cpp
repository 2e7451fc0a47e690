// The command line.

#include "engine/platform/internal/options.h"

#include <gtest/gtest.h>

namespace {

using engine::platform::Options;
using engine::platform::ParseOptions;

// The arguments are given without a program name. The values are picked to be told apart, so that
// one stored in the wrong field shows up below.
TEST(CommandLine, ParsesEveryOption) {
    Options o;
    std::string err;
    // Fatal on failure, because the fields checked below mean nothing after a refused command
    // line.
    ASSERT_TRUE(ParseOptions({"--headless", "--frames", "600", "--dt", "0.02", "--seed", "9",
                              "--scene", "tests/fixtures/a.yaml", "--data-dir", "/tmp/x",
                              "--size", "1920x1080", "--screenshot", "s.png", "--dump", "d.json",
                              "--input", "in.txt", "--record", "r.txt", "--ads", "local", "--log"},
                             o, err))
        << err;
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.frames, 600);
    // 0.02 has no exact binary form, so the comparison allows the last few bits to differ.
    EXPECT_FLOAT_EQ(o.dt, 0.02f);
    EXPECT_EQ(o.seed, 9u);
    EXPECT_EQ(o.scene, "tests/fixtures/a.yaml");
    EXPECT_EQ(o.dataDir, "/tmp/x");
    EXPECT_EQ(o.width, 1920);
    EXPECT_EQ(o.height, 1080);
    EXPECT_EQ(o.screenshot, "s.png");
    EXPECT_EQ(o.dump, "d.json");
    EXPECT_EQ(o.input, "in.txt");
    EXPECT_EQ(o.record, "r.txt");
    EXPECT_EQ(o.ads, "local");
    EXPECT_TRUE(o.log);
}

// Each row is the arguments and a piece of the message they must produce. The "nan" row matters
// because a NaN compares false with everything, so a test such as "dt <= 0" would let it through.
// "0x600" is a width of zero.
TEST(CommandLine, RefusesBadOptionsWithAOneLineMessage) {
    struct Case {
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {{"--frames"}, "--frames needs a value"},
        {{"--frames", "ten"}, "--frames: expected a whole number"},
        {{"--frames", "-1"}, "--frames: expected a whole number"},
        {{"--dt", "0"}, "--dt: expected seconds"},
        {{"--dt", "nan"}, "--dt: expected seconds"},
        {{"--size", "800"}, "--size: expected WIDTHxHEIGHT"},
        {{"--size", "0x600"}, "--size: expected WIDTHxHEIGHT"},
        {{"--seed", "x"}, "--seed: expected"},
        {{"--bogus"}, "unknown option \"--bogus\""},
        {{"--ads", "network"}, "--ads: expected unsupported, local or test"},
        {{"--input", "a", "--replay", "b"}, "cannot be used together"},
    };
    // Options and message are made anew for each row, so nothing set by one row can carry over
    // into the next.
    for (auto& c : cases) {
        Options o;
        std::string err;
        EXPECT_FALSE(ParseOptions(c.args, o, err)) << c.args[0];
        // Only a fragment is looked for, which leaves the rest of the wording free to change.
        EXPECT_NE(err.find(c.message), std::string::npos) << err;
        EXPECT_EQ(err.find('\n'), std::string::npos);
    }
}

}  // namespace
