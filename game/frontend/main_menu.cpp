#include "game/frontend/main_menu.h"

#include "game/ads/ads_shower.h"
#include "game/frontend/detail_setting.h"
#include "game/frontend/fade_gui.h"
#include "game/frontend/settings_page.h"
#include "game/frontend/tween.h"
#include "game/progress/saved_data.h"

#include "engine/core/log.h"
#include "engine/gui/gui.h"
#include "engine/input/input.h"
#include "engine/platform/platform.h"
#include "engine/prefs/prefs.h"
#include "engine/render/quality_settings.h"

using engine::GUI;
using engine::GUILayout;
using engine::Prefs;

std::vector<bool> MainMenu::medalsEarned(6, false);

namespace {

// Each letterbox bar's share of the screen's height.
constexpr float kBarShare = 1 / 5.3781514f;

// Wraps an index that stepped one past either end of a list of n entries.
int Wrap(int i, int n) {
    if (i < 0) return n - 1;
    if (i > n - 1) return 0;
    return i;
}

}  // namespace

void MainMenu::Awake() {
    // A mission that has just been finished is closed by the closing sequence, not the menu.
    if (Prefs::GetString(SavedData::kFinished, "") != "True") return;
    // Without its camera there is no closing sequence to hand over to: a menu beats a black screen.
    if (!endCam) {
        engine::log::Error("MainMenu on " + gameObject().path() + ": endCam is not set; the closing sequence cannot run");
        return;
    }
    endCam->SetActive(true);
    if (bodies) bodies->SetActive(true);
    gameObject().SetActive(false);
}

void MainMenu::Start() {
    // 1. the medal flags
    SavedData::LoadMedals();
    // 2. the medals' descriptions
    if (medalInfo.size() < medalInf.size()) medalInfo.resize(medalInf.size());
    for (size_t i = 0; i < medalInf.size(); ++i) {
        medalInfo[i].clear();
        for (const std::string& line : medalInf[i].info) medalInfo[i] += line + "\n";
    }
    // 3. the tint put back after grey items
    guiCol = GUI::color;
    // 4. the title card: fade in at 2.5 s, out at 5 s
    Invoke("Fade", 2.5f);
    Invoke("Fade", 5.0f);
    // 5. and 6. where directional selection starts
    std::string detail = Prefs::GetString(SavedData::kDetail, "");
    for (size_t i = 0; i < detailSettings.size(); ++i)
        if (detailSettings[i] == detail) {
            detailSettingSelected = static_cast<int>(i);
            break;
        }
    textureSettingSelected = engine::QualitySettings::GetQualityLevel();
    // 7. last, so that a first run selects no stored level but shows "VHigh" as the one on
    SavedData::ApplyFirstRunDefaults();
}

// ---------------------------------------------------------------- the title card

void MainMenu::Fade() {
    if (guiFade == 0) {
        StartCoroutine(FadeShit(1, 2));
    } else {
        StartCoroutine(FadeShit(0, 2));
        Invoke("Change", 2.5f);
    }
}

void MainMenu::Change() {
    starting = false;
    StartCoroutine(FadeShit(1, 1));
}

engine::Routine MainMenu::FadeShit(float goal, float speed) { co_await Tween(guiFade, goal, speed); }

// ---------------------------------------------------------------- buttons

void MainMenu::Play() {
    if (auto* overlay = FindObjectOfType<FadeGUI>())
        overlay->StartLoading("Omaha");
    else
        world().scenes.LoadScene("Omaha");  // no overlay to cover the load: go at once
    loading = true;
    PlayButtonSound();
}

void MainMenu::Options() {
    buttonSelected = 0;
    showingOptions = true;
    for (auto& s : soldiers)
        if (s) s->SetActive(true);
    PlayButtonSound();
}

void MainMenu::Quit() {
    world().RequestQuit();
    PlayButtonSound();
}

void MainMenu::ChangeDetailSettings(const std::string& level) {
    Prefs::SetString(SavedData::kDetail, level);
    for (DetailSetting* d : FindObjectsOfType<DetailSetting>()) d->DoShit();
    PlayButtonSound();
}

void MainMenu::ChangeTextureSettings(int change) {
    engine::QualitySettings::SetQualityLevel(change, true);
    PlayButtonSound();
}

void MainMenu::PlayButtonSound() {
    if (auto* source = GetComponent<engine::AudioSource>(); source && buttonPress) source->PlayOneShot(buttonPress);
}

// ---------------------------------------------------------------- directional selection

engine::Routine MainMenu::ChangeSelectionUD(int i) {
    buttonSelected += i;
    if (showingOptions)
        buttonSelected = Wrap(buttonSelected, 2);
    else
        buttonSelected = Wrap(buttonSelected, static_cast<int>(mainButtons.size()));
    co_await engine::WaitSeconds(0.2f);
}

engine::Routine MainMenu::ChangeSelectionLR(int i) {
    if (showingOptions || showingMedals) {
        if (buttonSelected == 0) detailSettingSelected += i;
        if (buttonSelected == 1) textureSettingSelected += i;
        detailSettingSelected = Wrap(detailSettingSelected, static_cast<int>(detailSettings.size()));
        textureSettingSelected = Wrap(textureSettingSelected, static_cast<int>(textureSettings.size()));
        if (buttonSelected == 0) ChangeDetailSettings(detailSettings[static_cast<size_t>(detailSettingSelected)]);
        if (buttonSelected == 1) ChangeTextureSettings(textureSettingSelected);
    } else {
        medalSelected = !medalSelected;
    }
    co_await engine::WaitSeconds(0.2f);
}

namespace {

// Runs one directional move and lets the next one start only after its hold.
engine::Routine Holding(bool& selecting, engine::Routine move) {
    selecting = true;
    co_await move;
    selecting = false;
}

}  // namespace

void MainMenu::Update() {
    if (starting || loading) return;
    if (SettingsPage::Holding(world())) return;  // its keys, not the menu's
    using engine::GamepadButton;
    using engine::Input;
    using engine::Key;
    if (Input::touchCount() > 0) directional_ = false;
    ReadDirectionalInput();
    if (Input::GetKeyDown(Key::Return) || Input::GetButtonDown(GamepadButton::A)) ChooseSelected();
    // The options page's gear: Tab or the pad's Back button.
    if (showingOptions && (Input::GetKeyDown(Key::Tab) || Input::GetButtonDown(GamepadButton::Back)))
        SettingsPage::Show(world());
    if (Input::GetKeyDown(Key::Escape) || Input::GetKeyDown(Key::Backspace) || Input::GetButtonDown(GamepadButton::B))
        Back();
}

void MainMenu::ReadDirectionalInput() {
    using engine::GamepadAxis;
    using engine::GamepadButton;
    using engine::Input;
    using engine::Key;
    if (selecting_) return;
    float x = Input::GetAxis(GamepadAxis::LeftX), y = Input::GetAxis(GamepadAxis::LeftY);
    bool up = Input::GetKey(Key::UpArrow) || Input::GetKey(Key::W) || Input::GetButton(GamepadButton::DPadUp) || y < -0.5f;
    bool down = Input::GetKey(Key::DownArrow) || Input::GetKey(Key::S) || Input::GetButton(GamepadButton::DPadDown) ||
                y > 0.5f;
    bool left = Input::GetKey(Key::LeftArrow) || Input::GetKey(Key::A) || Input::GetButton(GamepadButton::DPadLeft) ||
                x < -0.5f;
    bool right = Input::GetKey(Key::RightArrow) || Input::GetKey(Key::D) || Input::GetButton(GamepadButton::DPadRight) ||
                 x > 0.5f;
    // The medal case has nothing to choose between: there left and right would change the
    // detail level out of sight.
    if (showingMedals) return;
    if (up != down) {
        directional_ = true;
        medalSelected = false;  // up and down go back to the main buttons
        StartCoroutine(Holding(selecting_, ChangeSelectionUD(up ? -1 : 1)));
    } else if (left != right) {
        directional_ = true;
        StartCoroutine(Holding(selecting_, ChangeSelectionLR(left ? -1 : 1)));
    }
}

void MainMenu::ChooseSelected() {
    if (showingOptions) return;  // left and right apply a level at once
    if (showingMedals) return Back();
    if (medalSelected) {
        showingMedals = true;
        return;
    }
    if (buttonSelected >= 0 && buttonSelected < static_cast<int>(mainButtons.size()))
        Invoke(mainButtons[static_cast<size_t>(buttonSelected)], 0);
}

void MainMenu::Back() {
    if (showingOptions) {
        showingOptions = false;
        for (auto& s : soldiers)
            if (s) s->SetActive(false);
        PlayButtonSound();
    } else if (showingMedals) {
        showingMedals = false;
    }
}

// ---------------------------------------------------------------- drawing

// The bars are all but opaque: the world under them is not worth drawing. The camera draws
// only the band between them (the same picture there; black under the bars), for as long
// as this menu draws the bars, which is every frame it is enabled.
void MainMenu::LateUpdate() {
    engine::Camera* cam = engine::Camera::main();
    if (bandCamera_ && bandCamera_.get() != cam) bandCamera_->scissor = {0, 0, 1, 1};
    bandCamera_ = cam;
    if (cam) cam->scissor = {0, kBarShare, 1, 1 - 2 * kBarShare};
}

void MainMenu::OnDisable() {
    if (bandCamera_) bandCamera_->scissor = {0, 0, 1, 1};
    bandCamera_ = nullptr;
}

void MainMenu::GreyTint() const { GUI::color = {0.5f, 0.5f, 0.5f, 1}; }
void MainMenu::RestoreTint() const { GUI::color = guiCol; }

void MainMenu::OnGUI() {
    int W = world().screen.width, H = world().screen.height;
    // 1.
    GUI::depth = 1000;
    GUI::skin = skin.get();
    // 2. the bars, at full opacity
    const float bar = static_cast<float>(H) * kBarShare;
    GUI::Box({0, 0, static_cast<float>(W), bar}, "", "Bars");
    GUI::Box({0, H - bar, static_cast<float>(W), bar}, "", "Bars");
    // 3.
    GUI::color.a = guiFade;
    // 4. the title card
    if (starting) {
        float h = W / 1.25f / 3.705069f;
        GUI::Box({W / 2 + W / -2.5f, H / 2 - h * 0.5f, W / 1.25f, h}, "", "LongTitle");
        return;
    }
    // 5.
    if (!showingMedals)
        GUI::Box({W / 2 - (W / 1.6445087f) * 0.5f, H / 45.714287f, W / 1.6445087f, H / 7.2727275f}, "", "Title");
    engine::Rect page{W / 2 - (W / 2.709524f) * 0.5f, H / 5.4545455f, W / 2.709524f, H / 1.5362731f};
    GUI::Box(page, "", "Background");
    if (showingOptions)
        DrawOptions(W, H);
    else if (showingMedals)
        DrawMedalCase(W, H);
    else
        DrawMainPage(W, H);
    DrawLinks(W, H);
}

void MainMenu::DrawLinks(int W, int H) {
    GUI::color.a = 1;
    GUI::currentSkin().label.fontSize = H / 37;
    GUI::Label({0, H / 1.15f, W / 3.0f, H / 8.0f}, "");
    float side = static_cast<float>(W / 10);
    if (GUI::Button({static_cast<float>(W - W / 10), static_cast<float>(H - W / 10), side, side}, "", "Facebook"))
        engine::platform::OpenURL(kChatGroupAddress);
    if (GUI::Button({W - W / 10 + W / -8.5f, static_cast<float>(H - W / 10), side, side}, "", "Shop"))
        engine::platform::OpenURL(kShopAddress);
    if (GUI::Button({W - W / 10 + (W / -8.5f) * 2, static_cast<float>(H - W / 10), side, side}, "", "SupportUs"))
        if (auto* ads = FindObjectOfType<AdsShower>()) ads->ShowAd();
}

void MainMenu::DrawOptions(int W, int H) {
    // 1.
    engine::Rect back{static_cast<float>(W / 2 - W / 10), H / 1.2f, static_cast<float>(W / 5), (W / 5) / 2.4827585f};
    if (GUI::Button(back, "", "Back")) Back();
    // 2.
    engine::Rect page{W / 2 - (W / 2.709524f) * 0.5f, H / 5.4545455f, W / 2.709524f, H / 1.5362731f};
    GUILayout::BeginArea(page);
    GUILayout::Space(static_cast<float>(H / 17));
    GUILayout::Box("", "OptionsTitle", GUILayout::Width(static_cast<float>(W / 4)), GUILayout::Height((W / 4) / 3.945946f));
    GUILayout::Space(static_cast<float>(H / 50));
    // 3. the detail row's caption, grey while it holds the selection
    if (buttonSelected == 0)
        GreyTint();
    else
        RestoreTint();
    GUILayout::Box("", "Detail", GUILayout::Width(static_cast<float>(W / 6)), GUILayout::Height((W / 6) / 3.162162f));
    if (buttonSelected == 0) RestoreTint();
    GUILayout::Space(static_cast<float>(H / 50));
    // 4. one button per detail level; the stored one is on
    float rowHeight = W / 3.7795277f / 3 / 2.2702703f;
    std::string stored = Prefs::GetString(SavedData::kDetail, "");
    GUILayout::BeginHorizontal();
    for (const std::string& level : detailSettings)
        if (GUILayout::Button("", level + (stored == level ? "On" : "Off"), GUILayout::Height(rowHeight)))
            ChangeDetailSettings(level);
    GUILayout::EndHorizontal();
    GUILayout::Space(static_cast<float>(H / 50));
    // 5.
    if (buttonSelected == 1) GreyTint();
    GUILayout::Box("", "Textures", GUILayout::Width(static_cast<float>(W / 4)), GUILayout::Height((W / 4) / 4.927928f));
    if (buttonSelected == 1) RestoreTint();
    GUILayout::Space(static_cast<float>(H / 50));
    // 6. one button per quality level; the current one is on
    int quality = engine::QualitySettings::GetQualityLevel();
    GUILayout::BeginHorizontal();
    for (size_t i = 0; i < textureSettings.size(); ++i)
        if (GUILayout::Button("", textureSettings[i] + (static_cast<int>(i) == quality ? "On" : "Off"),
                              GUILayout::Width(W / 3.7795277f / 3), GUILayout::Height(rowHeight)))
            ChangeTextureSettings(static_cast<int>(i));
    GUILayout::EndHorizontal();
    GUILayout::EndArea();
    // 7. the gear in the page's top right corner opens the settings page
    const float gear = static_cast<float>(H / 10);
    if (SettingsPage::GearButton(world(), {page.x + page.width - gear - H / 60.0f, page.y + H / 60.0f, gear, gear}))
        SettingsPage::Show(world());
}

void MainMenu::DrawMedalCase(int W, int H) {
    // 1. and 2.
    GUI::Box({static_cast<float>(W / 2 - W / 6), H / 45.714287f, static_cast<float>(W / 3), (W / 3) / 3.715909f}, "",
             "MedalsTitle");
    engine::Rect back{static_cast<float>(W / 2 - W / 10), H / 1.2f, static_cast<float>(W / 5), (W / 5) / 2.4827585f};
    if (GUI::Button(back, "", "Back")) showingMedals = false;
    // 3.
    float m = H / 1.67f * 0.5f, w = m * 0.48913044f, g = w * 0.25f;
    GUILayout::BeginArea({W / 2 - (2 * g + 3 * w) * 0.5f, H / 5.05f, 2 * g + 3 * w, H / 1.2f});
    // 4. the medals in two rows of three: earned ones with their description
    for (size_t row = 0; row < 2; ++row) {
        GUILayout::BeginHorizontal();
        for (size_t i = row * 3; i < row * 3 + 3 && i < medals.size(); ++i) {
            bool earned = i < medalsEarned.size() && medalsEarned[i];
            if (earned) {
                engine::GUIStyle& style = GUI::currentSkin().GetStyle(medals[i] + "Unlocked");
                style.fontSize = H / 30;
                style.alignment = engine::TextAnchor::MiddleCenter;
                style.normal.textColor = {1, 1, 1, 1};
                style.fontStyle = engine::FontStyle::Bold;
                GUILayout::Button(i < medalInfo.size() ? medalInfo[i] : "", style, GUILayout::Width(w),
                                  GUILayout::Height(m));
            } else {
                GUILayout::Button("", medals[i] + "Locked", GUILayout::Width(w), GUILayout::Height(m));
            }
            GUILayout::Space(g);
        }
        GUILayout::EndHorizontal();
    }
    GUILayout::EndArea();
}

void MainMenu::DrawMainPage(int W, int H) {
    // 1. the main buttons; their methods run after this pass, as delayed calls
    GUILayout::BeginArea({W / 2 - (W / 2.994737f) * 0.5f, H / 5.0f, W / 2.994737f, H / 1.5362731f});
    for (size_t i = 0; i < mainButtons.size(); ++i) {
        GUILayout::Space(static_cast<float>(H / 30));
        bool grey = directional_ && !medalSelected && static_cast<int>(i) == buttonSelected;
        if (grey) GreyTint();
        if (GUILayout::Button("", mainButtons[i], GUILayout::Height(static_cast<float>(W / 12)))) Invoke(mainButtons[i], 0);
        if (grey) {
            RestoreTint();
            GUI::color.a = guiFade;
        }
    }
    GUILayout::Space(static_cast<float>(H / 30));
    GUILayout::EndArea();
    // 2. and 3. the medal panel; the transparent button over it opens the case
    if (medalSelected) GreyTint();
    GUI::Box({static_cast<float>(W - W / 4), static_cast<float>(H / 4), static_cast<float>(W / 4), (W / 4) / 3.715909f}, "",
             "Medals");
    if (medalSelected) {
        RestoreTint();
        GUI::color.a = guiFade;
    }
    if (GUI::Button({W - W / 4.75f, static_cast<float>(H / 4), static_cast<float>(W / 4), static_cast<float>(H / 2)}, "",
                    "Label"))
        showingMedals = true;
    // 4. the small medals
    float mh = static_cast<float>(H / 6), mw = (H / 6) * 0.48913044f, gap = (H / 6) * 0.48913044f * 0.25f;
    GUILayout::BeginArea({W - W / 4.75f, (W / 4) / 3.715909f + H / 4, static_cast<float>(W / 4), static_cast<float>(H / 3)});
    for (size_t row = 0; row < 2; ++row) {
        GUILayout::BeginHorizontal();
        for (size_t i = row * 3; i < row * 3 + 3 && i < medals.size(); ++i) {
            bool earned = i < medalsEarned.size() && medalsEarned[i];
            // The small medals lie over the panel's button and take the presses there, so they
            // open the case as the panel does.
            if (GUILayout::Button("", medals[i] + (earned ? "Unlocked" : "Locked"), GUILayout::Width(mw),
                                  GUILayout::Height(mh)))
                showingMedals = true;
            GUILayout::Space(gap);
        }
        GUILayout::EndHorizontal();
    }
    GUILayout::EndArea();
}

REFLECT_RECORD(MedalInfo, FIELDS(info))
REFLECT(MainMenu,
        FIELDS(skin, mainButtons, medals, detailSettings, textureSettings, buttonSelected, detailSettingSelected,
               textureSettingSelected, showingOptions, showingMedals, medalInf, medalInfo, loading, starting, buttonPress,
               guiFade, soldiers, medalSelected, guiCol, endCam, bodies),
        METHODS(Play, Options, Quit, Fade, Change))
