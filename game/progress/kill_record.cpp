#include "game/progress/kill_record.h"

#include "game/progress/medals.h"
#include "game/progress/saved_data.h"

#include "engine/prefs/prefs.h"

int KillRecord::AddPlayersKill(engine::World& world) {
    engine::Prefs::SetInt(SavedData::kKills, engine::Prefs::GetInt(SavedData::kKills, 0) + 1);
    // Read back rather than trusting the sum: a store that refused the write earns nothing.
    const int kills = engine::Prefs::GetInt(SavedData::kKills, 0);
    if (kills == kMedalKills) Medals::Award(world, Medals::kThird);
    return kills;
}
