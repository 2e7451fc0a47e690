// A desktop player's session on the beach, recorded and played back by the program: the
// fingers the keys and mouse made are in the recording, and the replay ends in the same state.

#include "tests/support/run_game.h"

#include <gtest/gtest.h>

namespace {

using testing_support::RunGame;

TEST(DesktopReplayTest, ARecordedDesktopSessionReplaysToTheSameState) {
    const std::string dir = testing_support::MakeTempDir("player_replay");
    const std::string src = LANDFALL_SOURCE_DIR;
    const std::vector<std::string> common = {"--headless", "--size", "1920x1080", "--scene",
                                             src + "/tests/game/player/player_beach.yaml", "--frames", "130",
                                             "--data-dir", dir};
    auto args = common;
    args.insert(args.end(), {"--input", src + "/tests/game/player/desktop_session.txt", "--record",
                             dir + "/session.rec", "--dump", dir + "/played.json"});
    auto played = RunGame(args);
    ASSERT_EQ(played.exitCode, 0) << played.output;
    args = common;
    args.insert(args.end(), {"--replay", dir + "/session.rec", "--dump", dir + "/replayed.json"});
    auto replayed = RunGame(args);
    ASSERT_EQ(replayed.exitCode, 0) << replayed.output;

    const std::string a = testing_support::ReadFile(dir + "/played.json");
    const std::string b = testing_support::ReadFile(dir + "/replayed.json");
    EXPECT_EQ(a, b);
    // The session did what its keys say: crouched, aiming, with the pistol.
    EXPECT_NE(a.find("\"aiming\":true,\"crouching\":true,\"currentGun\":\"Player/Main Camera/Hands/Arms/M1911:Gun\""),
              std::string::npos);
    const std::string rec = testing_support::ReadFile(dir + "/session.rec");
    EXPECT_NE(rec.find(" down 11 "), std::string::npos);  // the fire button's finger
}

}  // namespace
