// Opens the settings store under the data directory when the program starts.

#include "engine/core/log.h"
#include "engine/platform/internal/app.h"
#include "engine/prefs/prefs.h"

#include <filesystem>

namespace engine {
namespace {

std::shared_ptr<PrefsStore> OpenStore(platform::App& app, const char* file) {
    std::string path = (std::filesystem::path(app.dataDir()) / file).string();
    std::string error;
    auto store = PrefsStore::Open(path, error);
    if (!store) {
        // The game still runs; what it writes lasts until it quits.
        log::Error(error + "; settings are kept in memory only");
        store = PrefsStore::Open(":memory:", error);
    }
    return store;
}

// Opened while the window is made: a fresh data directory's stores cost a few disk flushes each.
std::shared_ptr<PrefsStore> gOpened[2];

void PreparePrefs(platform::App& app) {
    gOpened[0] = OpenStore(app, "prefs.db");
    gOpened[1] = OpenStore(app, "settings.db");
}

bool StartPrefs(platform::App& app, std::string&) {
    if (!gOpened[0]) PreparePrefs(app);
    Prefs::SetCurrent(std::move(gOpened[0]));
    Prefs::SetSettings(std::move(gOpened[1]));
    gOpened[0].reset();
    gOpened[1].reset();
    return true;
}

void StopPrefs(platform::App&) {
    Prefs::SetCurrent(nullptr);
    Prefs::SetSettings(nullptr);
}

[[maybe_unused]] const bool gRegistered = platform::RegisterModule({"prefs", 5, StartPrefs, StopPrefs, false, PreparePrefs});

}  // namespace
}  // namespace engine
