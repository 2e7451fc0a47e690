// The automated player (--bot) playing the real game headless, from the first frame of "Main
// Menu" through "Omaha" and the closing sequence back to the menu, by touches alone; then the
// store holds what the closing sequence keeps. Disabled until the bot gets past the bunkers of
// phase 2 (docs/bot.md); run it with --gtest_also_run_disabled_tests.

#include "game/progress/packed_bool_array.h"

#include "engine/prefs/prefs.h"
#include "tests/support/run_game.h"

#include <gtest/gtest.h>

#include <iostream>
#include <regex>

namespace {

using testing_support::MakeTempDir;
using testing_support::RunGame;

TEST(BotPlaythrough, TheBotFinishesTheGameAndTheStoreKeepsWhatTheClosingSequenceKeeps) {
#ifdef LANDFALL_SANITIZED
    GTEST_SKIP() << "the whole playthrough takes too long under the sanitizers; the determinism test still runs";
#endif
    const std::string data = MakeTempDir("landfall-bot") + "/data";
    // About ten minutes of game time at most; the bot quits on its own once back at the menu.
    auto run = RunGame({"--headless", "--bot", "--seed", "7", "--data-dir", data, "--frames", "60000"}, {}, 400);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    std::smatch m;
    ASSERT_TRUE(std::regex_search(run.output, m, std::regex("bot: finished: [^\n]*, (\\d+) deaths"))) << run.output;
    std::cout << m[0] << "\n";
    const int deaths = std::stoi(m[1]);

    std::string error;
    auto store = engine::PrefsStore::Open(data + "/prefs.db", error);
    ASSERT_TRUE(store) << error;
    const std::vector<bool> medals = PackedBoolArray::Decode(store->GetString("MedalsWon"), "MedalsWon");
    ASSERT_EQ(medals.size(), 6u);
    EXPECT_TRUE(medals[0]);
    EXPECT_EQ(medals[1], deaths == 0);
    EXPECT_TRUE(store->HasKey("Kills"));
    EXPECT_GT(store->GetInt("Kills", 0), 0) << "the bot fought its way up the draw";
    for (const char* gone : {"Phase", "Finished", "GunsThatCanBeUsed"}) EXPECT_FALSE(store->HasKey(gone)) << gone;
}

}  // namespace
