#pragma once
// The closing sequence, in the menu scene after a finished mission: over a half-darkened view
// of the fallen, the camera glides along a three-point path while two sentences of casualty
// figures are typed out; then the screen goes black and the menu starts afresh. On the way it
// awards the finishing medals, resets the mission state and wipes the settings store but for
// the kills and the medals. It starts when its object is activated.

#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/gui/gui_style.h"

#include <string>
#include <vector>

class EndOfGame : public engine::Component {
    COMPONENT(EndOfGame)
public:
    // The camera path: entry 0 reached in the first move, 1 the cut, 2 (the last) the end.
    std::vector<engine::Vec3> points;
    std::vector<engine::Vec3> rotations;  // Euler angles, one per point
    // The path entry the current move heads for.
    int motion = 0;
    // Needs a "Black" style and a label style.
    engine::GUISkinRef skin;
    std::vector<std::string> writing{"The casualties on D-Day are estimated at 10,000, including 4414 dead."};
    std::string typedWords;
    // The ending that marks the text as typed.
    std::string lastWord;
    int currentLine = 0;
    int currentLetter = 0;
    float typeSpeed = 0.1f;  // unscaled seconds after each character
    std::vector<engine::AudioClipRef> soundObjs;  // the typing sound first

    static constexpr const char* kSecondSentence =
        "These casualties include roughly 2700 British, 946 Canadians, and 6603 Americans.";

    void OnEnable() override;
    void OnGUI() override;

    engine::Routine Type();
    engine::Routine ChangeToNext(int i);
    engine::Routine Animate(float speed);

private:
    // The path entry `motion`, or false (logged) when the scene data has none.
    bool PathEntry(int index, engine::Vec3& position, engine::Vec3& angles) const;
    engine::Routine ToTheMenu();

    engine::RoutineHandle co;
};
