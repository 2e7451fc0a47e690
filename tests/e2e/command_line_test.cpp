// The program's command line: help, bad options, missing scenes.

#include "tests/support/run_game.h"

#include <gtest/gtest.h>

namespace {

using testing_support::RunGame;

TEST(CommandLineRun, HelpListsTheOptionsAndExitsZero) {
    auto run = RunGame({"--help"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_NE(run.output.find("--headless"), std::string::npos);
    EXPECT_NE(run.output.find("--screenshot"), std::string::npos);
}

TEST(CommandLineRun, BadOptionsAndMissingScenesExitTwoWithOneLine) {
    struct Case {
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {{"--frames", "many"}, "--frames"},
        {{"--what"}, "unknown option"},
        {{"--headless", "--frames", "1", "--scene", "No Such Scene"}, "No Such Scene"},
    };
    auto dataDir = testing_support::MakeTempDir("landfall-cli");
    for (auto& c : cases) {
        auto args = c.args;
        args.insert(args.end(), {"--data-dir", dataDir});
        auto run = RunGame(args);
        EXPECT_EQ(run.exitCode, 2) << run.output;
        EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
        EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), 1) << run.output;
    }
}

}  // namespace
