#pragma once
// The overlay above everything else: the black screen at the shared fade, the typed cards on
// it (the mission's intro with the soldier's name, the death card with the fallen soldier's
// years and the next soldier's name), the "Progress saved" and medal notices, and the loading
// screen with its rotating word and progress bar. It also loads scenes in the background and
// fades every scene in. One sits in the menu scene and one below each player object.

#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/gui/gui_style.h"
#include "engine/gui/rect.h"

#include <memory>
#include <string>
#include <vector>

class PlayerController;

class FadeGUI : public engine::Component {
    COMPONENT(FadeGUI)
public:
    // ---- scene data ----
    engine::AssetRef<engine::GUISkin> skin;      // "Black", "Medal Earned", "<medal>Unlocked", its label
    engine::AssetRef<engine::GUISkin> loadSkin;  // "Black", the loading words, "LoadingFill", "LoadingBackground"
    engine::Ref<PlayerController> pC;            // set by the intro when the scene has a player
    std::vector<engine::Ref<engine::GameObject>> objToActivate;  // activated when the intro ends

    // ---- the loading screen ----
    float loadBarLength = 0;  // the bar's full length in pixels: a screen width / 1.5
    float loadBarProg = 0;    // the filled part
    bool loading = false;     // the loading screen is up, until the scene is replaced
    std::vector<std::string> loadingWords{"Loading", "Loading1", "Loading2", "Loading3"};
    int loadingInt = 0;       // the word shown

    // ---- the typewriter and the names ----
    bool typing = true;
    std::string firstNames;  // "|"-separated, at least 99
    std::vector<std::string> firstNamesCut;
    std::string lastNames;   // "|"-separated, at least 100
    std::vector<std::string> lastNamesCut;
    // The lines to type. The mission's scene data gives four (two card lines, then the two the
    // intro fills with the soldier's name and an empty line); afterwards two, element 0 the
    // current soldier's name. The hands rig hands this array on to a re-created player.
    std::vector<std::string> writing;
    std::string typedWords;  // what the black screen shows
    std::string lastWord;    // typing stops once typedWords ends with it
    int currentLine = 0;
    int currentLetter = 0;
    float typeSpeed = 0.1f;  // seconds of real time per character
    std::vector<engine::AudioClipRef> soundObjs;  // 0: the typewriter's click
    std::vector<std::string> boi;  // the words lastWord was taken from

    // ---- set by the mission and the player ----
    bool showDeadGuy = false;  // draw typedWords on the black screen (the player's death sets it)
    bool spawned = false;      // this overlay came with a player re-created mid-mission
    bool loaded = false;       // the mission was resumed from a saved phase
    float savingAlpha = 0;

    void Awake() override;
    void Start() override;
    void LateUpdate() override;
    void OnGUI() override;
    // This frame's black screen is drawn at full opacity over the whole screen (the fade at
    // its darkest, or the loading screen): nothing of the world would show.
    bool CoversScreen() const;
    // Where the typed card's text goes at the default text size; a larger size grows it
    // (TextFit). The loading word's box, grown to hold the widest word at the text size.
    static engine::Rect CardRect(int W, int H);
    engine::Rect LoadingWordRect(int W, int H) const;

    // Shows the loading screen and loads the scene of that name behind it.
    void StartLoading(std::string levelName);
    engine::Routine LoadLevelWithRealProgress(std::string scon);
    // The saving notice (not started): in over 1 s of game time, held 1 s of real time, out.
    engine::Routine ShowSaving();
    // Starts the death card: the fallen soldier's years typed under his name, then the next
    // soldier's name on a cleared card. The caller sets showDeadGuy first.
    void SetChar();
    // Starts the medal notice for a medal-number name ("Third"): the banner and the medal's
    // picture fade in over a second, stay two and fade out over one.
    void ShowMedal(std::string medName);
    engine::Routine DoMedal(std::string medName);

    const std::string& medalName() const { return medalName_; }
    float medalsAlpha() const { return medalsAlpha_; }

    // A soldier's name: a first name of the first 99 and a last name of the first 100.
    std::string DrawName();
    // Makes `name` the line the typewriter waits for: lastWord becomes its second word.
    void SetLastWordFrom(const std::string& name);

private:
    engine::Routine Intro();
    engine::Routine Type();
    engine::Routine ChangeCharacter();
    void ChangeLoading();
    // The notice curve: in over 1 s of game time, hold `hold` s of real time, out over 1 s.
    engine::Routine NoticeCurve(float& alpha, float hold);
    bool InMenu() const;
    void StartType();

    std::shared_ptr<engine::AsyncOperation> ao;
    engine::RoutineHandle co;
    std::string medalName_;
    float medalsAlpha_ = 0;
    bool warnedNames_ = false;
};
