#include "game/progress/kill_record.h"

#include "game/progress/medals.h"
#include "game/progress/saved_data.h"

#include "engine/prefs/prefs.h"

int KillRecord::AddPlayersKill(engine::World& world) {
    // One transaction for the count, and the medal decided on the value it wrote: another game
    // on the same store may be counting too. A store that refused the write earns nothing.
    int kills = 0;
    if (!engine::Prefs::IncrementInt(SavedData::kKills, 1, &kills)) return engine::Prefs::GetInt(SavedData::kKills, 0);
    if (kills == kMedalKills) Medals::Award(world, Medals::kThird);
    return kills;
}
