#pragma once
// The menu scene's front door: the title card, the main page (Play, Options, Quit), the medal
// panel and medal case, the options page (detail and texture levels) and the three link
// buttons. After a finished mission it hands the scene over to the closing sequence instead.
// Its flags of earned medals outlive scene loads, so that the mission awards into the array
// the menu loaded.

#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/gui/gui_style.h"
#include "engine/render/camera.h"

#include <string>
#include <vector>

// The description lines of one medal, as the scene data gives them.
struct MedalInfo {
    RECORD(MedalInfo)
public:
    std::vector<std::string> info;
};

class MainMenu : public engine::Component {
    COMPONENT(MainMenu)
public:
    static std::vector<bool> medalsEarned;

    // ---- in the scene data's order ----
    engine::GUISkinRef skin;
    // Style names of the main buttons and the methods they call.
    std::vector<std::string> mainButtons{"Play", "Options", "Quit"};
    // The medal-number names: style prefixes of the medal pictures.
    std::vector<std::string> medals{"First", "Second", "Third", "Fourth", "Fifth", "Sixth"};
    // The stored detail levels, lowest first; also style prefixes of their buttons.
    std::vector<std::string> detailSettings{"VLow", "Low", "Med", "High", "VHigh"};
    // Style prefixes of the texture buttons; index = quality level.
    std::vector<std::string> textureSettings{"Low", "Med", "High"};
    // Directional selection: the main button, or on the options page 0 detail row, 1 textures.
    int buttonSelected = 0;
    int detailSettingSelected = 0;
    int textureSettingSelected = 0;
    bool showingOptions = false;
    bool showingMedals = false;
    std::vector<MedalInfo> medalInf;
    // Per medal, its lines joined, each ending in a line break (built at start).
    std::vector<std::string> medalInfo;
    bool loading = false;
    // The title card is up.
    bool starting = true;
    engine::AudioClipRef buttonPress;
    // The menu's own opacity.
    float guiFade = 0;
    // Shown only while the options page is open.
    std::vector<engine::Ref<engine::GameObject>> soldiers;
    // The medal panel holds the directional selection (drawn grey).
    bool medalSelected = false;
    engine::Color guiCol{1, 1, 1, 1};
    // The closing sequence's camera object and the scenery it shows.
    engine::Ref<engine::GameObject> endCam;
    engine::Ref<engine::GameObject> bodies;

    void Awake() override;
    void Start() override;
    void Update() override;
    void LateUpdate() override;
    void OnDisable() override;
    void OnGUI() override;

    // Directional selection, up/down and left/right by i; each holds for 0.2 s.
    engine::Routine ChangeSelectionUD(int i);
    engine::Routine ChangeSelectionLR(int i);

    // Where the chat-group and shop buttons lead.
    static constexpr const char* kChatGroupAddress = "https://landfall-game.example/chat";
    static constexpr const char* kShopAddress = "https://landfall-game.example/shop";

private:
    // Called by name, as delayed calls.
    void Play();
    void Options();
    void Quit();
    void Fade();
    void Change();

    engine::Routine FadeShit(float goal, float speed);
    void ChangeDetailSettings(const std::string& level);
    void ChangeTextureSettings(int change);
    void PlayButtonSound();

    void DrawOptions(int W, int H);
    void DrawMedalCase(int W, int H);
    void DrawMainPage(int W, int H);
    void DrawLinks(int W, int H);
    // Keys and the gamepad: arrows / d-pad / left stick move the selection, Return / A
    // chooses, Escape / B goes back.
    void ReadDirectionalInput();
    void ChooseSelected();
    void Back();
    void GreyTint() const;
    void RestoreTint() const;

    // A directional move is holding (its 0.2 s), so a held key repeats at that pace.
    bool selecting_ = false;
    // Keys or the gamepad were used: the selected main button is drawn grey.
    bool directional_ = false;
    // The camera drawn only in the band between the bars, while they are drawn.
    engine::Ref<engine::Camera> bandCamera_;
};
