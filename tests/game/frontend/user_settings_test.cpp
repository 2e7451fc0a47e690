// The player's settings: their own file beside the progress, untouched by the end-of-game wipe,
// kept across a restart, and a damaged value read as its default with one line naming it.

#include "game/frontend/main_menu.h"
#include "game/frontend/user_settings.h"
#include "game/progress/saved_data.h"

#include "engine/core/log.h"
#include "engine/prefs/prefs.h"
#include "tests/support/settings_fixture.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

// Gives each test its own ScopedStoreFiles and gathers the log in lines, so a test can check both
// the values read and how many lines the reading wrote.
class UserSettingsTest : public ::testing::Test {
protected:
    testing_support::ScopedStoreFiles stores{"settings"};
    // Refers into stores, so stores must stay declared above it: members are initialised in
    // declaration order.
    const fs::path& dir = stores.dir;
    std::vector<std::string> lines;

    void SetUp() override {
        // The sink holds this, so TearDown has to take it away before the fixture dies; a later
        // log call would otherwise write to a destroyed vector.
        engine::log::SetSink([this](engine::log::Level, std::string_view m) { lines.emplace_back(m); });
    }
    void TearDown() override { engine::log::SetSink(nullptr); }
    void Restart() { stores.Restart(); }
    // The values differ from the defaults checked below, such as 400 against 240 and 90 against
    // 60, so a fallback to a default cannot pass for a stored value.
    static UserSettings Changed() {
        UserSettings s;
        s.lookSensitivity = 400;
        s.mouseSensitivity = 2.5f;
        s.padSensitivity = 1.2f;
        s.invertLook = true;
        s.padDeadZone = 0.3f;
        s.fieldOfView = 90;
        s.fullscreen = true;
        s.vsync = false;
        s.frameRateCap = 144;
        s.renderScale = 75;
        s.textSize = 125;
        s.masterVolume = 0.5f;
        s.effectsVolume = 0.25f;
        s.musicVolume = 0;
        s.voiceVolume = 0.8f;
        return s;
    }
};

TEST_F(UserSettingsTest, DefaultsLeaveTheGameAsItPlaysWithoutTheSettingsPage) {
    const UserSettings& s = UserSettings::Get();
    EXPECT_EQ(s, UserSettings());
    // The comparison above would still hold if a default changed, so the numbers themselves are
    // pinned too.
    EXPECT_EQ(s.lookSensitivity, 240);
    EXPECT_EQ(s.fieldOfView, 60);
    EXPECT_EQ(s.mouseSensitivity, 1);
    EXPECT_EQ(s.padSensitivity, 1);
    EXPECT_EQ(s.masterVolume, 1);
    EXPECT_EQ(s.renderScale, 100) << "the world at the window's own size";
    EXPECT_EQ(s.textSize, 100);
    EXPECT_EQ(UserSettings::TextScale(), 1.0f);
    EXPECT_FALSE(s.invertLook);
    EXPECT_TRUE(lines.empty());
}

TEST_F(UserSettingsTest, SettingsSurviveTheEndOfGameWipeAndARestart) {
    const UserSettings changed = Changed();
    ASSERT_TRUE(changed.Save());
    // One key the wipe keeps and one it drops: the phase shows that it ran, the kills that it was
    // selective.
    engine::Prefs::SetInt(SavedData::kKills, 12);
    engine::Prefs::SetInt(SavedData::kPhase, 4);
    MainMenu::medalsEarned.assign(6, false);
    SavedData::WipeKeepingKillsAndMedals();
    EXPECT_FALSE(engine::Prefs::HasKey(SavedData::kPhase)) << "the wipe did run";
    Restart();
    EXPECT_EQ(UserSettings::Get(), changed);
    EXPECT_EQ(engine::Prefs::GetInt(SavedData::kKills, 0), 12);
    EXPECT_TRUE(fs::exists(dir / "settings.db"));
    EXPECT_TRUE(lines.empty());
}

TEST_F(UserSettingsTest, ADamagedValueFallsBackToItsDefaultWithOneLine) {
    ASSERT_TRUE(Changed().Save());
    // Each row spoils one stored key and checks the matching field. The rows cover text in place
    // of a number or switch, numbers out of range (5000, -0.5 and 30), a switch stored as 7 and a
    // frame rate cap with a fraction, 60.5.
    struct Case {
        const char* key;
        std::function<void(engine::PrefsStore&)> damage;
        std::function<bool(const UserSettings&)> isDefault;
    } cases[] = {
        {"FieldOfView", [](auto& s) { s.SetString("FieldOfView", "wide"); },
         [](const UserSettings& u) { return u.fieldOfView == 60; }},
        {"LookSensitivity", [](auto& s) { s.SetFloat("LookSensitivity", 5000); },
         [](const UserSettings& u) { return u.lookSensitivity == 240; }},
        {"MasterVolume", [](auto& s) { s.SetFloat("MasterVolume", -0.5f); },
         [](const UserSettings& u) { return u.masterVolume == 1; }},
        {"InvertLook", [](auto& s) { s.SetInt("InvertLook", 7); },
         [](const UserSettings& u) { return !u.invertLook; }},
        {"FrameRateCap", [](auto& s) { s.SetFloat("FrameRateCap", 60.5f); },
         [](const UserSettings& u) { return u.frameRateCap == 0; }},
        {"Vsync", [](auto& s) { s.SetString("Vsync", "yes"); }, [](const UserSettings& u) { return u.vsync; }},
        {"RenderScale", [](auto& s) { s.SetInt("RenderScale", 30); },
         [](const UserSettings& u) { return u.renderScale == 100; }},
        {"TextSize", [](auto& s) { s.SetString("TextSize", "huge"); },
         [](const UserSettings& u) { return u.textSize == 100; }},
    };
    for (auto& c : cases) {
        // Saving the full set again undoes the previous row's damage; without it the second row
        // would find two bad values and log two lines.
        ASSERT_TRUE(Changed().Save());
        c.damage(*engine::Prefs::Settings());
        // Cleared just before the reload, so the count of one covers the reading alone.
        lines.clear();
        UserSettings::Reload();
        const UserSettings& s = UserSettings::Get();
        EXPECT_TRUE(c.isDefault(s)) << c.key;
        ASSERT_EQ(lines.size(), 1u) << c.key;
        EXPECT_NE(lines[0].find(std::string("\"") + c.key + "\""), std::string::npos) << lines[0];
        // Only the damaged value: the others keep what was stored.
        EXPECT_EQ(s.mouseSensitivity, 2.5f) << c.key;
    }
    // An unknown key in the file is left alone and says nothing.
    ASSERT_TRUE(Changed().Save());
    engine::Prefs::Settings()->SetString("SomethingNewer", "x");
    lines.clear();
    UserSettings::Reload();
    EXPECT_TRUE(lines.empty());
}

TEST_F(UserSettingsTest, AnUnreadableSettingsFileGivesTheDefaultsAndLeavesTheProgressAlone) {
    ASSERT_TRUE(Changed().Save());
    engine::Prefs::SetInt(SavedData::kKills, 9);
    engine::Prefs::SetSettings(nullptr);
    // SQLite keeps recent writes in the -wal file, indexed by -shm. Both are removed so that no
    // stored value survives beside the overwritten database.
    fs::remove(dir / "settings.db-wal");
    fs::remove(dir / "settings.db-shm");
    std::ofstream(dir / "settings.db", std::ios::binary | std::ios::trunc) << std::string(4096, '\x5a');
    Restart();
    EXPECT_EQ(UserSettings::Get(), UserSettings());
    EXPECT_EQ(engine::Prefs::GetInt(SavedData::kKills, 0), 9);
    bool setAside = false;
    // With position 0, rfind only tests whether the name starts with the prefix, so any ending
    // after it is accepted.
    for (auto& e : fs::directory_iterator(dir))
        setAside |= e.path().filename().string().rfind("settings.db.corrupt-", 0) == 0;
    EXPECT_TRUE(setAside);
}

}  // namespace
