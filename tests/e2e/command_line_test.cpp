// The program's command line: help, bad options, missing scenes.

#include "tests/support/run_game.h"

#include <gtest/gtest.h>

namespace {

using testing_support::RunGame;

// Runs the built program with different arguments and environments and judges it by its exit code
// and captured output. The codes tell the outcomes apart: 0 for help, 2 for a bad option, file or
// scene, 1 when a window is wanted and there is no display.
TEST(CommandLineRun, HelpListsTheOptionsAndExitsZero) {
    auto run = RunGame({"--help"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_NE(run.output.find("--headless"), std::string::npos);
    EXPECT_NE(run.output.find("--screenshot"), std::string::npos);
}

TEST(CommandLineRun, BadOptionsAndMissingScenesExitTwoWithOneLine) {
    // `message` is a fragment to be found in the output, not the whole line.
    struct Case {
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {{"--frames", "many"}, "--frames"},
        {{"--what"}, "unknown option"},
        {{"--headless", "--frames", "1", "--scene", "No Such Scene"}, "No Such Scene"},
        // Checked before the first frame: the missing scene is never reached.
        {{"--headless", "--frames", "1", "--scene", "No Such Scene", "--screenshot", "/nonexistent/dir/shot.png"},
         "--screenshot: cannot write /nonexistent/dir/shot.png"},
        {{"--headless", "--frames", "1", "--scene", "No Such Scene", "--dump", "/nonexistent/dir/out.json"},
         "--dump: cannot write /nonexistent/dir/out.json"},
        {{"--headless", "--frames", "1", "--scene", "No Such Scene", "--dump", "/tmp"}, "--dump: /tmp is a directory"},
        {{"--headless", "--frames", "1", "--input", "/tmp"}, "/tmp: is a directory, not an input file"},
        {{"--headless", "--frames", "1", "--data-dir", ""}, "--data-dir: expected a directory, got an empty path"},
        {{"--headless", "--frames", "1", "--input", LANDFALL_EXE}, "landfall:1: frame: expected a frame number"},
    };
    auto dataDir = testing_support::MakeTempDir("landfall-cli");
    for (auto& c : cases) {
        auto args = c.args;
        // Added after the case's own arguments, so the case with an empty --data-dir passes the
        // option twice, and the empty path must be refused even though a good one follows.
        args.insert(args.end(), {"--data-dir", dataDir});
        auto run = RunGame(args);
        // EXPECT rather than ASSERT, so one failing case does not hide the ones after it.
        EXPECT_EQ(run.exitCode, 2) << run.output;
        EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
        // Exactly one newline: the message ends its line, and no usage text or second error
        // follows.
        EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), 1) << run.output;
        // A binary file is quoted as a clean excerpt, never as its raw bytes.
        for (unsigned char ch : run.output) EXPECT_TRUE(ch == '\n' || (ch >= 0x20 && ch < 0x7f)) << run.output;
    }
}

TEST(CommandLineRun, AWindowWithNoDisplayIsRefusedWithTheWayToRunHeadless) {
    // --headless is left out on purpose, and the emptied variables keep the run from finding the
    // display of the machine the test runs on.
    auto run = RunGame({"--frames", "5", "--data-dir", testing_support::MakeTempDir("landfall-nodisplay")},
                       {"DISPLAY=", "WAYLAND_DISPLAY=", "SDL_VIDEODRIVER="});
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find("no display found"), std::string::npos) << run.output;
    // The option was not among the arguments, so its name here comes from the program's own
    // advice.
    EXPECT_NE(run.output.find("--headless"), std::string::npos) << run.output;
}

}  // namespace
