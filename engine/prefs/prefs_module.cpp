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

bool StartPrefs(platform::App& app, std::string&) {
    Prefs::SetCurrent(OpenStore(app, "prefs.db"));
    Prefs::SetSettings(OpenStore(app, "settings.db"));
    return true;
}

void StopPrefs(platform::App&) {
    Prefs::SetCurrent(nullptr);
    Prefs::SetSettings(nullptr);
}

[[maybe_unused]] const bool gRegistered = platform::RegisterModule({"prefs", 5, StartPrefs, StopPrefs});

}  // namespace
}  // namespace engine
