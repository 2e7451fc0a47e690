// Opens the settings store under the data directory when the program starts.

#include "engine/core/log.h"
#include "engine/platform/internal/app.h"
#include "engine/prefs/prefs.h"

#include <filesystem>

namespace engine {
namespace {

bool StartPrefs(platform::App& app, std::string&) {
    std::string path = (std::filesystem::path(app.dataDir()) / "prefs.db").string();
    std::string error;
    auto store = PrefsStore::Open(path, error);
    if (!store) {
        // The game still runs; what it writes lasts until it quits.
        log::Error(error + "; settings are kept in memory only");
        store = PrefsStore::Open(":memory:", error);
    }
    Prefs::SetCurrent(store);
    return true;
}

void StopPrefs(platform::App&) { Prefs::SetCurrent(nullptr); }

[[maybe_unused]] const bool gRegistered = platform::RegisterModule({"prefs", 5, StartPrefs, StopPrefs});

}  // namespace
}  // namespace engine
