// The automated player (--bot) on one seed, played twice, and replayed from the recording of
// its touches without the bot: the same world hash at every line and the same final dump.

#include "tests/support/run_game.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

namespace {

using testing_support::MakeTempDir;
using testing_support::ReadFile;
using testing_support::RunGame;

std::string Hashes(const std::string& output) {
    std::istringstream in(output);
    std::string line, out;
    while (std::getline(in, line))
        if (line.rfind("hash ", 0) == 0) out += line + "\n";
    return out;
}

TEST(BotDeterminism, OneSeedPlaysTheSameTwiceAndTheRecordedTouchesReplayItWithoutTheBot) {
    const std::string dir = MakeTempDir("landfall-bot-hash");
    // The menu, the run-in, the landing and the first steps ashore.
    const std::vector<std::string> common = {"--headless", "--seed", "3", "--frames", "3000", "--hash-every", "250"};
    auto play = [&](const std::string& name, std::vector<std::string> extra) {
        std::vector<std::string> args = common;
        args.insert(args.end(), {"--data-dir", dir + "/" + name, "--dump", dir + "/" + name + ".json"});
        args.insert(args.end(), extra.begin(), extra.end());
        auto run = RunGame(args, {}, 300);
        EXPECT_EQ(run.exitCode, 0) << name << "\n" << run.output;
        return run.output;
    };
    const std::string a = play("a", {"--bot", "--record", dir + "/a.rec"});
    const std::string b = play("b", {"--bot"});
    const std::string replay = play("replay", {"--replay", dir + "/a.rec"});

    const std::string hashes = Hashes(a);
    ASSERT_EQ(std::count(hashes.begin(), hashes.end(), '\n'), 12) << a;
    EXPECT_EQ(Hashes(b), hashes);
    EXPECT_EQ(Hashes(replay), hashes);
    EXPECT_EQ(ReadFile(dir + "/b.json"), ReadFile(dir + "/a.json"));
    EXPECT_EQ(ReadFile(dir + "/replay.json"), ReadFile(dir + "/a.json"));
    // The bot did play: its fingers are in the recording.
    EXPECT_NE(ReadFile(dir + "/a.rec").find(" down 30 "), std::string::npos);
}

}  // namespace
