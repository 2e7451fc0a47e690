#pragma once
// A line across the top of the screen, for a few seconds, saying that the settings store took
// no more writes and progress is kept in memory only: a player must not believe that medals
// and kills earned from now on are saved. Made once by the program (App::Run) when the store
// falls back to memory; it removes itself.

#include "engine/core/component.h"

namespace engine {

class StoreNotice : public Component {
    COMPONENT(StoreNotice)
public:
    static constexpr const char* kText = "Progress cannot be saved: it is kept until the game ends";
    float seconds = 8;  // unscaled: it stays up while the game is paused

    void Start() override;
    void OnGUI() override;

private:
    double until_ = 0;
};

}  // namespace engine
