/*
 * Applies the stored detail level to a LOD group and its detail objects. Awake keeps the group's
 * entries in startLOD, and DoShit, run from Start and again when the menu changes the level, puts
 * them back before lowering anything, so repeated calls don't compound. Awake must therefore run
 * before DoShit.
 */
#include "game/frontend/detail_setting.h"

#include "game/progress/saved_data.h"

#include "engine/core/log.h"
#include "engine/prefs/prefs.h"

#include <algorithm>

int DetailSetting::Level(std::string_view detail) {
    static constexpr std::string_view kLevels[] = {"VHigh", "High", "Med", "Low", "VLow"};
    for (int k = 0; k < 5; ++k)
        if (detail == kLevels[k]) return k;
    return 0;
}

void DetailSetting::Awake() {
    if (engine::LODGroup* g = group()) startLOD = g->GetLODs();
}

void DetailSetting::Start() { DoShit(); }

void DetailSetting::DoShit() {
    engine::LODGroup* g = group();
    // 1. and 2. back to the scenery as authored
    for (size_t i = 0; i < std::min<size_t>(LOD12345.size(), 5); ++i)
        if (LOD12345[i]) LOD12345[i]->SetActive(true);
    if (g) g->SetLODs(startLOD);
    // 3.
    int k = Level(engine::Prefs::GetString(SavedData::kDetail, ""));
    if (k == 0) return;
    // 4. and 5. the finer entries take entry k's renderers and fade width, keeping their heights
    if (g) {
        // Read after the restore above, so these are the authored entries, not ones lowered by an
        // earlier call.
        LODs = g->GetLODs();
        std::vector<engine::LOD> lowered = LODs;
        // With no entries, source becomes -1, but the loop below then runs zero times and never
        // indexes with it.
        int n = static_cast<int>(LODs.size());
        // A group with fewer entries than the level needs shows its coarsest entry throughout.
        int source = std::min(k, n - 1);
        if (source < k && n > 0)
            engine::log::Warning("DetailSetting on " + gameObject().path() + ": its LOD group has " +
                                 std::to_string(n) + " entries, the detail level needs " + std::to_string(k + 1));
        for (int j = 0; j < std::min(k, n); ++j) {
            // With k = 2 and four entries, 0 and 1 take entry 2; with k = 4 and three, all show
            // entry 2.
            lowered[static_cast<size_t>(j)] = LODs[static_cast<size_t>(source)];
            lowered[static_cast<size_t>(j)].screenRelativeTransitionHeight =
                LODs[static_cast<size_t>(j)].screenRelativeTransitionHeight;
        }
        // 7.
        g->SetLODs(std::move(lowered));
    }
    // 6.
    for (size_t i = 0; i < std::min<size_t>(LOD12345.size(), static_cast<size_t>(k)); ++i)
        if (LOD12345[i]) LOD12345[i]->SetActive(false);
}

REFLECT(DetailSetting, FIELDS(LODs, LOD12345, startLOD), METHODS(DoShit))
