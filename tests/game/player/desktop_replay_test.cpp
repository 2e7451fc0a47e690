// A desktop player's session on the beach, recorded and played back by the program: the
// fingers the keys and mouse made are in the recording, and the replay ends in the same state,
// with the default bindings and with the player's own.

#include "tests/support/run_game.h"

#include "engine/prefs/prefs.h"

#include <gtest/gtest.h>

#include <fstream>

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

// The player's bindings come from settings.db in the data directory, in the recorded run and
// in its replay alike: the keys they name act, the defaults they replace do not.
TEST(DesktopReplayTest, ASessionWithThePlayersOwnBindingsReplaysToTheSameState) {
    const std::string dir = testing_support::MakeTempDir("player_rebound");
    const std::string src = LANDFALL_SOURCE_DIR;
    {
        std::string error;
        auto settings = engine::PrefsStore::Open(dir + "/settings.db", error);
        ASSERT_TRUE(settings) << error;
        for (auto [key, text] : {std::pair{"Binding.MoveForward.1", "key:I"}, {"Binding.Fire.2", "key:F"},
                                 {"Binding.Crouch.1", "key:V"}, {"Binding.Crouch.2", "none"},
                                 {"Binding.Pistol.1", "key:Alpha8"}, {"Binding.LookLeft.1", "key:J"},
                                 {"Binding.WeaponPicker.2", "wheel:Up"}, {"Binding.Pause.2", "wheel:Down"}})
            ASSERT_TRUE(settings->SetString(key, text));
    }
    const std::vector<std::string> common = {"--headless", "--size", "1920x1080", "--scene",
                                             src + "/tests/game/player/player_beach.yaml", "--frames", "130",
                                             "--data-dir", dir};
    auto args = common;
    args.insert(args.end(), {"--input", src + "/tests/game/player/desktop_rebound_session.txt", "--record",
                             dir + "/session.rec", "--dump", dir + "/played.json"});
    auto played = RunGame(args);
    ASSERT_EQ(played.exitCode, 0) << played.output;
    args = common;
    args.insert(args.end(), {"--replay", dir + "/session.rec", "--dump", dir + "/replayed.json"});
    auto replayed = RunGame(args);
    ASSERT_EQ(replayed.exitCode, 0) << replayed.output;

    const std::string a = testing_support::ReadFile(dir + "/played.json");
    EXPECT_EQ(a, testing_support::ReadFile(dir + "/replayed.json"));
    // V crouched and C (no longer bound) did not stand up again; 8 took the pistol.
    EXPECT_NE(a.find("\"aiming\":true,\"crouching\":true,\"currentGun\":\"Player/Main Camera/Hands/Arms/M1911:Gun\""),
              std::string::npos);
    const std::string rec = testing_support::ReadFile(dir + "/session.rec");
    EXPECT_NE(rec.find(" down 11 "), std::string::npos) << "F pressed the fire button";
    EXPECT_NE(rec.find(" down 15 "), std::string::npos) << "J turned the look";
    EXPECT_NE(rec.find("110 wheel -1"), std::string::npos) << "the wheel's click is in the recording";
    EXPECT_NE(a.find("\"paused\":true"), std::string::npos) << "the wheel down paused";
    EXPECT_EQ(played.output.find("Binding."), std::string::npos) << played.output;
}

TEST(DesktopReplayTest, SpaceAndHHurtOnlyWithTheDevelopmentOption) {
    const std::string dir = testing_support::MakeTempDir("player_dev");
    const std::string src = LANDFALL_SOURCE_DIR;
    {
        std::ofstream keys(dir + "/keys.txt");
        keys << "10 press Space\n20 press H\n";
    }
    struct Case {
        bool dev;
        const char* health;
    } cases[] = {{false, "\"health\":100,"}, {true, "\"health\":90,"}};
    for (const Case& c : cases) {
        std::vector<std::string> args = {"--headless", "--scene", src + "/tests/game/player/player_beach.yaml",
                                         "--frames", "30", "--data-dir", dir, "--input", dir + "/keys.txt",
                                         "--dump", dir + "/out.json"};
        if (c.dev) args.push_back("--dev");
        auto run = RunGame(args);
        ASSERT_EQ(run.exitCode, 0) << run.output;
        const std::string dump = testing_support::ReadFile(dir + "/out.json");
        const size_t player = dump.find("\"type\":\"PlayerController\"");
        ASSERT_NE(player, std::string::npos);
        EXPECT_EQ(dump.find(c.health, player), dump.find("\"health\":", player)) << (c.dev ? "--dev" : "without --dev");
    }
}

TEST(DesktopReplayTest, AClickAfterALiveResizeStopsWhenTheButtonIsLetGo) {
    const std::string dir = testing_support::MakeTempDir("player_resize");
    const std::string src = LANDFALL_SOURCE_DIR;
    const std::vector<std::string> common = {"--headless", "--size", "1920x1080", "--scene",
                                             src + "/tests/game/player/player_beach.yaml", "--frames", "110",
                                             "--data-dir", dir};
    auto args = common;
    args.insert(args.end(), {"--input", src + "/tests/game/player/desktop_resize_session.txt", "--record",
                             dir + "/resize.rec", "--dump", dir + "/played.json"});
    auto played = RunGame(args);
    ASSERT_EQ(played.exitCode, 0) << played.output;
    const std::string rec = testing_support::ReadFile(dir + "/resize.rec");
    EXPECT_NE(rec.find("30 size 1280 720"), std::string::npos) << rec;
    args = common;
    args.insert(args.end(), {"--replay", dir + "/resize.rec", "--dump", dir + "/replayed.json"});
    auto replayed = RunGame(args);
    ASSERT_EQ(replayed.exitCode, 0) << replayed.output;
    const std::string a = testing_support::ReadFile(dir + "/played.json");
    EXPECT_EQ(a, testing_support::ReadFile(dir + "/replayed.json"));
    // A fifth of a second held at 600 a minute: a round or two, not a second of fire after.
    const size_t gun = a.find("\"path\":\"Player/Main Camera/Hands/Arms/Thompson\"");
    ASSERT_NE(gun, std::string::npos);
    const size_t ammo = a.find("\"currentAmmoInMag\":", gun);
    ASSERT_NE(ammo, std::string::npos);
    const int left = std::stoi(a.substr(ammo + 19, 3));
    EXPECT_GE(left, 27) << "rounds fired: " << 30 - left;
    EXPECT_LT(left, 30);
}

}  // namespace
