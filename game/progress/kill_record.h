#pragma once
// The player's kill count over all plays ("Kills") and the medal its fifteenth kill earns.
// Whatever dies by the player's hand reports here, so that no actor writes the store itself.

namespace engine {
class World;
}

struct KillRecord {
    // The kill that earns the third medal.
    static constexpr int kMedalKills = 15;

    // Adds one to "Kills"; reaching kMedalKills awards the medal. Returns the new count.
    static int AddPlayersKill(engine::World& world);
};
