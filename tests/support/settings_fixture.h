#pragma once
// The player's settings read from a store of the test's own: in memory (ScopedSettings), or the
// progress and settings files in a folder of the test's that Restart() closes and opens again as
// a new run of the game does (ScopedStoreFiles). What the game keeps of the settings is read
// again on the way in and on the way out, so no test sees another's choices.

#include "game/frontend/user_settings.h"
#include "game/player/touch_layout.h"

#include "engine/prefs/prefs.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

namespace testing_support {

inline void ReloadSettings() {
    UserSettings::Reload();
    TouchLayout::Reload();
}

class ScopedSettings {
public:
    ScopedSettings() {
        std::string error;
        store_ = engine::PrefsStore::Open(":memory:", error);
        if (!store_) ADD_FAILURE() << "in-memory settings store: " << error;
        previous_ = engine::Prefs::SetSettings(store_);
        ReloadSettings();
    }
    ~ScopedSettings() {
        engine::Prefs::SetSettings(previous_);
        ReloadSettings();
    }
    ScopedSettings(const ScopedSettings&) = delete;
    ScopedSettings& operator=(const ScopedSettings&) = delete;

    engine::PrefsStore* operator->() const { return store_.get(); }
    engine::PrefsStore& operator*() const { return *store_; }

private:
    std::shared_ptr<engine::PrefsStore> store_, previous_;
};

class ScopedStoreFiles {
public:
    // The folder is named after the running test, so tests run side by side keep apart.
    explicit ScopedStoreFiles(const std::string& prefix)
        : dir(std::filesystem::path(::testing::TempDir()) /
              (prefix + "_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        previousProgress_ = engine::Prefs::SetCurrent(nullptr);
        previousSettings_ = engine::Prefs::SetSettings(nullptr);
        Restart();
    }
    ~ScopedStoreFiles() {
        engine::Prefs::SetCurrent(previousProgress_);
        engine::Prefs::SetSettings(previousSettings_);
        ReloadSettings();
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
    ScopedStoreFiles(const ScopedStoreFiles&) = delete;
    ScopedStoreFiles& operator=(const ScopedStoreFiles&) = delete;

    // Both stores closed and opened again from their files.
    void Restart() {
        engine::Prefs::SetCurrent(nullptr);
        engine::Prefs::SetSettings(nullptr);
        std::string error;
        auto progress = engine::PrefsStore::Open((dir / "prefs.db").string(), error);
        if (!progress) ADD_FAILURE() << "prefs.db: " << error;
        auto settings = engine::PrefsStore::Open((dir / "settings.db").string(), error);
        if (!settings) ADD_FAILURE() << "settings.db: " << error;
        engine::Prefs::SetCurrent(progress);
        engine::Prefs::SetSettings(settings);
        ReloadSettings();
    }

    const std::filesystem::path dir;

private:
    std::shared_ptr<engine::PrefsStore> previousProgress_, previousSettings_;
};

}  // namespace testing_support
