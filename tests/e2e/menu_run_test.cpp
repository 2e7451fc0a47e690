// The front door, played headless with scripted touches on a 1920 x 1080 screen: a first start
// through the title card, the options page (choosing "Low"), the medal case and back to Play,
// which reaches "Omaha"; and a start on a finished mission, which plays the closing sequence
// through to the ordinary menu with the store wiped.

#include "game/progress/packed_bool_array.h"

#include "engine/prefs/prefs.h"
#include "tests/support/run_game.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

using testing_support::MakeTempDir;
using testing_support::ReadFile;
using testing_support::RunGame;

// Touch positions (origin bottom left) of the menu's controls on a 1920 x 1080 screen.
const char* kScript =
    "screen 1920 1080\n"
    "540 tap 0 960 552\n"   // Options
    "600 tap 0 818 517\n"   // the detail level "Low"
    "660 tap 0 960 103\n"   // Back
    "720 tap 0 1850 780\n"  // the medal panel
    "780 tap 0 960 103\n"   // Back
    "840 tap 0 960 748\n";  // Play

class MenuRun : public ::testing::Test {
protected:
    std::string dir = MakeTempDir("landfall-menu");
    std::string script = dir + "/menu.txt";
    void SetUp() override { std::ofstream(script) << kScript; }

    // Runs `frames` frames of the script in data dir `data`; the dump of the last frame.
    std::string Run(const std::string& data, int frames, std::string* output = nullptr) {
        std::string dump = data + ".json";
        auto run = RunGame({"--headless", "--size", "1920x1080", "--data-dir", data, "--input", script, "--frames",
                            std::to_string(frames), "--dump", dump, "--log"});
        EXPECT_EQ(run.exitCode, 0) << run.output;
        if (output) *output = run.output;
        return ReadFile(dump);
    }
    std::shared_ptr<engine::PrefsStore> Store(const std::string& data) {
        std::string error;
        auto store = engine::PrefsStore::Open(data + "/prefs.db", error);
        EXPECT_TRUE(store) << error;
        return store;
    }
    static bool Has(const std::string& json, const std::string& what) { return json.find(what) != std::string::npos; }
};

TEST_F(MenuRun, AFirstStartGoesThroughTheTitleCardOptionsAndMedalsToOmaha) {
    struct Step {
        const char* what;
        int frames;
        std::vector<std::string> shown;
    } steps[] = {
        {"the title card", 300, {"\"starting\":true", "\"showingOptions\":false"}},
        {"the options page after choosing Low, with its soldiers", 630,
         {"\"starting\":false", "\"showingOptions\":true",
          "\"path\":\"Options Soldiers/Soldier 1\",\"tag\":\"Ally\",\"layer\":0,\"active\":true"}},
        {"the medal case", 750, {"\"showingOptions\":false", "\"showingMedals\":true"}},
    };
    for (const Step& s : steps) {
        std::string data = dir + "/data-" + std::to_string(s.frames);
        std::string json = Run(data, s.frames);
        EXPECT_TRUE(Has(json, "\"scene\":\"Main Menu\"")) << s.what;
        for (const std::string& field : s.shown) EXPECT_TRUE(Has(json, field)) << s.what << ": " << field;
    }

    std::string output;
    std::string data = dir + "/data";
    std::string json = Run(data, 960, &output);
    EXPECT_TRUE(Has(output, "scene loaded: Omaha")) << output;
    EXPECT_TRUE(Has(json, "\"scene\":\"Omaha\""));
    auto store = Store(data);
    EXPECT_EQ(store->GetString("Detail"), "Low");
    EXPECT_EQ(store->GetString("HasPlayed"), "True");
    EXPECT_EQ(store->GetInt("Deaths", -1), 0);
    EXPECT_EQ(PackedBoolArray::Decode(store->GetString("MedalsWon"), "MedalsWon"), std::vector<bool>(6, false));
}

TEST_F(MenuRun, AFinishedMissionPlaysTheClosingSequenceToTheOrdinaryMenuWithTheStoreWiped) {
    std::string data = dir + "/data";
    std::filesystem::create_directories(data);
    {
        auto store = Store(data);
        store->SetString("Finished", "True");
        store->SetInt("Kills", 37);
        store->SetInt("Phase", 4);
        store->SetString("GunsThatCanBeUsed", PackedBoolArray::Encode({true, true, false}));
        store->SetString("HasPlayed", "True");
        store->SetString("Detail", "Low");
        store->SetInt("Deaths", 2);
        store->SetString("MedalsWon", PackedBoolArray::Encode({false, false, true, false, false, false}));
    }
    std::string output;
    // 23 s of closing sequence, then a second of the fresh menu.
    std::string json = Run(data, 1450, &output);
    size_t first = output.find("scene loaded: Main Menu");
    ASSERT_NE(first, std::string::npos) << output;
    EXPECT_NE(output.find("scene loaded: Main Menu", first + 1), std::string::npos) << output;
    EXPECT_TRUE(Has(json, "\"scene\":\"Main Menu\""));
    EXPECT_TRUE(Has(json, "\"path\":\"Main Menu\",\"tag\":\"Untagged\",\"layer\":0,\"active\":true"));
    EXPECT_TRUE(Has(json, "\"path\":\"End Camera\",\"tag\":\"Untagged\",\"layer\":0,\"active\":false"));
    EXPECT_TRUE(Has(json, "\"starting\":true"));  // the ordinary menu, on its title card
    auto store = Store(data);
    EXPECT_EQ(store->GetInt("Kills", -1), 37);
    // The medals held before, and the two of a finish without a death in this run.
    EXPECT_EQ(PackedBoolArray::Decode(store->GetString("MedalsWon"), "MedalsWon"),
              (std::vector<bool>{true, true, true, false, false, false}));
    for (const char* gone : {"Phase", "GunsThatCanBeUsed", "Finished"}) EXPECT_FALSE(store->HasKey(gone)) << gone;
    // The fresh menu wrote the first-run defaults again.
    EXPECT_EQ(store->GetString("Detail"), "VHigh");
    EXPECT_EQ(store->GetInt("Deaths", -1), 0);
    EXPECT_EQ(store->GetString("HasPlayed"), "True");
}

}  // namespace
