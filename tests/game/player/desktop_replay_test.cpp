// A desktop player's session on the beach, recorded and played back by the program: the
// fingers the keys and mouse made are in the recording, and the replay ends in the same state,
// with the default bindings and with the player's own.

#include "tests/support/run_game.h"

#include "engine/prefs/prefs.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using testing_support::RunGame;

// A session of scripted keys and mouse on the practice beach, recorded, then played back from
// its recording in a second run on the same data directory.
struct Session {
    std::string playedOutput, played, replayed, recording;
};

Session RecordAndReplay(const std::string& dir, const std::string& input, int frames = 130) {
    const std::string src = LANDFALL_SOURCE_DIR;
    const std::vector<std::string> common = {"--headless", "--size", "1920x1080", "--scene",
                                             src + "/tests/game/player/player_beach.yaml", "--frames",
                                             std::to_string(frames), "--data-dir", dir};
    auto args = common;
    args.insert(args.end(), {"--input", src + "/tests/game/player/" + input, "--record", dir + "/session.rec",
                             "--dump", dir + "/played.json"});
    auto played = RunGame(args);
    EXPECT_EQ(played.exitCode, 0) << played.output;
    args = common;
    args.insert(args.end(), {"--replay", dir + "/session.rec", "--dump", dir + "/replayed.json"});
    auto replayed = RunGame(args);
    EXPECT_EQ(replayed.exitCode, 0) << replayed.output;
    return {played.output, testing_support::ReadFile(dir + "/played.json"),
            testing_support::ReadFile(dir + "/replayed.json"), testing_support::ReadFile(dir + "/session.rec")};
}

TEST(DesktopReplayTest, ARecordedDesktopSessionReplaysToTheSameState) {
    const Session s = RecordAndReplay(testing_support::MakeTempDir("player_replay"), "desktop_session.txt");
    EXPECT_EQ(s.played, s.replayed);
    // The session did what its keys say: crouched, aiming, with the pistol.
    EXPECT_NE(s.played.find("\"aiming\":true,\"crouching\":true,\"currentGun\":\"Player/Main Camera/Hands/Arms/M1911:Gun\""),
              std::string::npos);
    EXPECT_NE(s.recording.find(" down 11 "), std::string::npos);  // the fire button's finger
}

// The player's bindings come from settings.db in the data directory, in the recorded run and
// in its replay alike: the keys they name act, the defaults they replace do not.
TEST(DesktopReplayTest, ASessionWithThePlayersOwnBindingsReplaysToTheSameState) {
    const std::string dir = testing_support::MakeTempDir("player_rebound");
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
    const Session s = RecordAndReplay(dir, "desktop_rebound_session.txt");
    const std::string& a = s.played;
    EXPECT_EQ(a, s.replayed);
    // V crouched and C (no longer bound) did not stand up again; 8 took the pistol.
    EXPECT_NE(a.find("\"aiming\":true,\"crouching\":true,\"currentGun\":\"Player/Main Camera/Hands/Arms/M1911:Gun\""),
              std::string::npos);
    const std::string& rec = s.recording;
    EXPECT_NE(rec.find(" down 11 "), std::string::npos) << "F pressed the fire button";
    EXPECT_NE(rec.find(" down 15 "), std::string::npos) << "J turned the look";
    EXPECT_NE(rec.find("110 wheel -1"), std::string::npos) << "the wheel's click is in the recording";
    EXPECT_NE(a.find("\"paused\":true"), std::string::npos) << "the wheel down paused";
    EXPECT_EQ(s.playedOutput.find("Binding."), std::string::npos) << s.playedOutput;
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
    const Session s =
        RecordAndReplay(testing_support::MakeTempDir("player_resize"), "desktop_resize_session.txt", 110);
    EXPECT_NE(s.recording.find("30 size 1280 720"), std::string::npos) << s.recording;
    const std::string& a = s.played;
    EXPECT_EQ(a, s.replayed);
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
