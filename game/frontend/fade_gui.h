#pragma once
// The overlay above everything: fades, cards and notices. This part carries the medal notice.

#include "engine/core/component.h"

#include <string>

class FadeGUI : public engine::Component {
    COMPONENT(FadeGUI)
public:
    // Starts the medal notice for a medal-number name ("Third"): the banner and the medal's
    // picture fade in over a second, stay two and fade out over one.
    void ShowMedal(std::string medName);

    // ---- set by the mission and the player ----
    bool loaded = false;       // a resumed phase: no intro card
    bool spawned = false;      // a player made by the hands rig
    bool writing = false;      // a card is being typed
    bool showDeadGuy = false;  // the next card is the death card

    // Shows the loading screen and loads the scene of that name.
    void StartLoading(std::string levelName);
    // The saving notice (not started).
    engine::Routine ShowSaving();
    // Starts the death card.
    void SetChar();
    engine::Routine DoMedal(std::string medName);

    const std::string& medalName() const { return medalName_; }
    float medalsAlpha() const { return medalsAlpha_; }

private:
    // The shared notice curve: in over 1 s of game time, hold 2 s unscaled, out over 1 s.
    engine::Routine NoticeCurve(float& alpha);

    std::string medalName_;
    float medalsAlpha_ = 0;
};
