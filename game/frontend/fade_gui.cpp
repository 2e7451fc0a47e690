#include "game/frontend/fade_gui.h"

#include "game/frontend/fade.h"
#include "game/frontend/text_fit.h"
#include "game/frontend/tween.h"
#include "game/mission/end_of_game.h"
#include "game/player/hand_anim_events.h"
#include "game/player/player_controller.h"

#include "engine/audio/audio_listener.h"
#include "engine/core/log.h"
#include "engine/gui/gui.h"
#include "engine/render/screen_cover.h"

namespace {

constexpr const char* kMenuScene = "Main Menu";
constexpr const char* kSavedNotice = "Progress saved";

// Splits at every occurrence of `sep`, keeping empty pieces ("a||b" is three).
std::vector<std::string> Split(const std::string& s, const std::string& sep) {
    std::vector<std::string> out;
    size_t from = 0;
    for (size_t at; (at = s.find(sep, from)) != std::string::npos; from = at + sep.size()) out.push_back(s.substr(from, at - from));
    out.push_back(s.substr(from));
    return out;
}

// The line of `writing` at `i`, making room for it: the hands rig may hand on a shorter array.
std::string& Line(std::vector<std::string>& writing, size_t i) {
    if (writing.size() <= i) writing.resize(i + 1);
    return writing[i];
}

}  // namespace

void FadeGUI::Awake() { loadBarLength = static_cast<float>(world().screen.width) / 1.5f; }

void FadeGUI::Start() { StartCoroutine(Intro()); }

namespace {

// A box of the skin's style `name` hides whatever is under it.
bool Opaque(const engine::GUISkin* skin, std::string_view name) {
    const engine::GUIStyle* st = skin ? skin->FindStyle(name) : nullptr;
    if (!st) return false;
    const engine::GUIBackground& b = st->normal.background;
    return b.color.a >= 1 && b.cornerRadius <= 0 && (b.gradient == engine::GradientKind::None || b.gradientColor.a >= 1);
}

}  // namespace

bool FadeGUI::CoversScreen() const {
    if (loading) return Opaque(loadSkin.get(), "Black");
    return Fade::alphaVal >= 1 && Opaque(skin.get(), "Black");
}

// After every step that moves the fade, before the world is drawn.
void FadeGUI::LateUpdate() {
    if (CoversScreen()) engine::ScreenCover::CoverThisFrame(world());
}

bool FadeGUI::InMenu() const { return world().scenes.activeSceneName() == kMenuScene; }

// ---------------------------------------------------------------- names

std::string FadeGUI::DrawName() {
    // The scene data is meant to give at least 99 and 100 names; shorter lists draw from what
    // there is rather than past their end.
    int firsts = std::min<int>(99, static_cast<int>(firstNamesCut.size()));
    int lasts = std::min<int>(100, static_cast<int>(lastNamesCut.size()));
    if ((firsts < 99 || lasts < 100) && !warnedNames_) {
        warnedNames_ = true;
        engine::log::Warning("FadeGUI on " + gameObject().path() + ": firstNames has " + std::to_string(firstNamesCut.size()) +
                             " names and lastNames " + std::to_string(lastNamesCut.size()) + " (99 and 100 are needed)");
    }
    int k = engine::Random::Range(0, 99);
    int m = engine::Random::Range(0, 100);
    std::string first = firsts > 0 ? firstNamesCut[static_cast<size_t>(k % firsts)] : "";
    std::string last = lasts > 0 ? lastNamesCut[static_cast<size_t>(m % lasts)] : "";
    return first + " " + last;
}

void FadeGUI::SetLastWordFrom(const std::string& name) {
    boi = Split(name, " ");
    lastWord = boi.size() > 1 ? boi[1] : boi[0];
}

// ---------------------------------------------------------------- the intro

engine::Routine FadeGUI::Intro() {
    firstNamesCut = Split(firstNames, "|");
    lastNamesCut = Split(lastNames, "|");
    if (spawned) {
        // A player re-created mid-mission keeps the soldier the old overlay named.
        typedWords = Line(writing, 1);
        writing = {writing[0], writing[1]};
        SetLastWordFrom(writing[0]);
        StopAllCoroutines();
        co_await engine::NextFrame();
        co_return;
    }
    if (loaded) {
        PlayerController::playingMission = false;
        std::string name = DrawName();
        writing = {name, ""};
        typedWords = name;
        SetLastWordFrom(name);
        // The hands sit below the player object this overlay belongs to.
        if (auto* hands = transform().root().gameObject().GetComponentInChildren<HandAnimEvents>()) hands->ActivateCompass();
        StopAllCoroutines();
        co_await engine::NextFrame();
        co_return;
    }
    pC = FindObjectOfType<PlayerController>();
    Fade::alphaVal = 1;
    engine::AudioListener::SetVolume(1);
    co_await engine::WaitSeconds(1);

    if (!InMenu()) {
        std::string name = DrawName();
        Line(writing, 2) = name;
        Line(writing, 3) = "";
        SetLastWordFrom(name);
        StartType();
        while (typing) co_await engine::NextFrame();
        co_await engine::WaitSeconds(2.5f);
    } else {
        typing = false;
    }

    // The closing sequence holds its own half-dark veil over the menu scene, and draws its
    // typed text at the veil's alpha: fading the screen clear would wipe both.
    if (!InMenu() || !FindObjectOfType<EndOfGame>()) StartCoroutine(Fade::FadeScreen(0, 2));
    StartCoroutine(Fade::FadeAudio(1, 2));
    co_await engine::WaitSeconds(2);

    showDeadGuy = false;
    if (!InMenu()) {
        typedWords = writing[2];
        writing = {writing[2], writing[3]};
    }
    for (auto& obj : objToActivate)
        if (obj) obj->SetActive(true);
}

// ---------------------------------------------------------------- the typewriter

void FadeGUI::StartType() { co = StartCoroutine(Type()); }

engine::Routine FadeGUI::Type() {
    auto* source = GetComponent<engine::AudioSource>();
    for (;;) {
        // Type step.
        if (writing.empty()) writing.emplace_back();
        if (currentLine >= static_cast<int>(writing.size())) currentLine = static_cast<int>(writing.size()) - 1;
        const std::string& line = writing[static_cast<size_t>(currentLine)];
        bool nothingLeft = false;
        if (currentLetter < static_cast<int>(line.size())) {
            typedWords += line[static_cast<size_t>(currentLetter)];
            ++currentLetter;
        } else if (currentLine + 1 < static_cast<int>(writing.size())) {
            typedWords += "\n";
            ++currentLine;
            currentLetter = 0;
            co_await engine::WaitSeconds(0.2f);  // the pause at a line break runs on game time
        } else {
            nothingLeft = true;
        }
        // Click step.
        if (source && !soundObjs.empty()) source->PlayOneShot(soundObjs[static_cast<size_t>(engine::Random::Range(0, 1))]);
        co_await engine::WaitRealtime(typeSpeed);
        // Check step. A card whose text can never end with lastWord would click for ever and
        // keep its intro waiting: once everything is typed, the run ends all the same.
        if (typedWords.ends_with(lastWord) || nothingLeft) {
            co.Stop();
            typing = false;
        }
    }
}

// ---------------------------------------------------------------- the death card

void FadeGUI::SetChar() {
    StartCoroutine(Fade::FadeScreen(0.5f, 0.5f));
    StartCoroutine(ChangeCharacter());
}

engine::Routine FadeGUI::ChangeCharacter() {
    typedWords = Line(writing, 0) + "\n";
    Line(writing, 1) = std::to_string(engine::Random::Range(1909, 1928)) + " - 1944";
    boi = Split(writing[1], "-");
    lastWord = boi[1];
    typing = true;
    currentLine = 1;
    currentLetter = 0;
    StartType();
    co_await engine::WaitSeconds(2);

    typedWords.clear();
    currentLine = 0;
    currentLetter = 0;
    std::string name = DrawName();
    writing = {name, ""};
    SetLastWordFrom(name);
    typing = true;
    StartType();
    while (typing) co_await engine::NextFrame();
    co_await engine::WaitSeconds(3);
    StartCoroutine(Fade::FadeScreen(0, 0.5f));
    showDeadGuy = false;
}

// ---------------------------------------------------------------- notices

engine::Routine FadeGUI::ShowSaving() { co_await NoticeCurve(savingAlpha, 1.0f); }

void FadeGUI::ShowMedal(std::string medName) { StartCoroutine(DoMedal(std::move(medName))); }

engine::Routine FadeGUI::DoMedal(std::string medName) {
    medalName_ = std::move(medName);
    co_await NoticeCurve(medalsAlpha_, 2.0f);
}

engine::Routine FadeGUI::NoticeCurve(float& alpha, float hold) {
    co_await Tween(alpha, 1.0f, 1.0f);
    co_await engine::WaitRealtime(hold);
    co_await Tween(alpha, 0.0f, 1.0f);
}

// ---------------------------------------------------------------- loading

void FadeGUI::StartLoading(std::string levelName) {
    StartCoroutine(LoadLevelWithRealProgress(std::move(levelName)));
    InvokeRepeating("ChangeLoading", 0, 0.5f);
    loading = true;
}

engine::Routine FadeGUI::LoadLevelWithRealProgress(std::string scon) {
    loading = true;
    co_await engine::WaitSeconds(0.25f);
    ao = world().scenes.LoadSceneAsync(scon);
    ao->allowSceneActivation = false;
    for (;;) {
        if (ao->isDone()) co_return;
        if (ao->failed()) {
            // A scene that cannot be loaded must not leave the player on the loading screen
            // for good: the current scene comes back.
            engine::log::Error("FadeGUI: cannot load \"" + scon + "\": " + ao->error());
            loading = false;
            CancelInvoke("ChangeLoading");
            co_return;
        }
        loadBarProg = loadBarLength * ao->progress();
        // A held load stops at 0.9 once everything is read: that is the end of the bar.
        if (ao->progress() == 0.9f) {
            loadBarProg = loadBarLength;
            ao->allowSceneActivation = true;
        }
        co_await engine::NextFrame();
    }
}

void FadeGUI::ChangeLoading() {
    int last = static_cast<int>(loadingWords.size()) - 1;
    if (loadingInt < last)
        ++loadingInt;
    else if (loadingInt == last)
        loadingInt = 0;
}

// ---------------------------------------------------------------- drawing

engine::Rect FadeGUI::CardRect(int W, int H) {
    return {static_cast<float>(W / 4), static_cast<float>(H / 4), static_cast<float>(W / 2), static_cast<float>(H / 2)};
}

engine::Rect FadeGUI::LoadingWordRect(int W, int H) const {
    const float h = static_cast<float>(H);
    const engine::Rect base{static_cast<float>(W / 2 - W / 6), h / 1.35f, static_cast<float>(W / 3),
                            static_cast<float>(W / 3) / 3.75f};
    if (!loadSkin) return base;
    // The widest of the words sets the box for all of them, so that it holds still while the
    // dots come and go.
    engine::Rect r = base;
    for (const std::string& name : loadingWords) {
        engine::GUIStyle* st = loadSkin->FindStyle(name);
        if (!st) continue;
        st->fontSize = TextFit::FontSize(static_cast<float>(TextFit::BaseFontSize(*st)));
        const engine::Rect fit = TextFit::Fit(*st, st->caption, base, W, H);
        if (fit.width * fit.height > r.width * r.height) r = fit;
    }
    return r;
}

void FadeGUI::OnGUI() {
    using engine::GUI;
    const int W = world().screen.width, H = world().screen.height;
    const float w = static_cast<float>(W), h = static_cast<float>(H);
    GUI::skin = skin.get();
    GUI::depth = 0;

    if (!loading) {
        GUI::color.a = Fade::alphaVal;
        GUI::Box({0, 0, w, h}, "", "Black");
        engine::GUIStyle& card = GUI::currentSkin().label;
        card.fontSize = TextFit::FontSize(static_cast<float>(H / 20));
        if (showDeadGuy) GUI::Label(TextFit::Fit(card, typedWords, CardRect(W, H), W, H), typedWords);
        GUI::color.a = 1;
    }

    GUI::color.a = savingAlpha;
    engine::GUIStyle& notice = GUI::currentSkin().label;
    notice.fontSize = TextFit::FontSize(static_cast<float>(H / 30));
    GUI::Label(TextFit::Fit(notice, kSavedNotice, {w * 0.5f, 0, static_cast<float>(W / 6), static_cast<float>(H / 5)}, W, H),
               kSavedNotice);
    GUI::color.a = 1;

    GUI::color.a = medalsAlpha_;
    const float B = w / 1.4860681f;
    engine::GUIStyle& banner = GUI::currentSkin().GetStyle("Medal Earned");
    banner.fontSize = TextFit::FontSize(static_cast<float>(TextFit::BaseFontSize(banner)));
    const engine::Rect bannerRect =
        TextFit::Fit(banner, banner.caption, {static_cast<float>(W / 2) - B * 0.5f, 0, B, B / 7.340909f}, W, H);
    GUI::Box(bannerRect, "", banner);
    if (medalName_.size() > 2) {
        const float M = h / 1.67f * 0.5f;
        GUI::Box({static_cast<float>(W / 2) - M * 0.48913044f * 0.5f, bannerRect.y + bannerRect.height, M * 0.48913044f, M}, "",
                 medalName_ + "Unlocked");
    }
    GUI::color.a = 1;

    GUI::skin = loadSkin.get();
    if (!loading) return;
    GUI::Box({0, 0, w, h}, "", "Black");
    const std::string& word = loadingWords[static_cast<size_t>(loadingInt)];
    GUI::Box(LoadingWordRect(W, H), "", word);
    const float barX = static_cast<float>(W / 2) - loadBarLength * 0.5f, barY = static_cast<float>(H - H / 10);
    GUI::Box({barX, barY, loadBarProg, static_cast<float>(H / 14)}, "", "LoadingFill");
    GUI::Box({barX, barY, loadBarLength, static_cast<float>(H / 14)}, "", "LoadingBackground");
}

REFLECT(FadeGUI,
        FIELDS(skin, loadSkin, pC, objToActivate, loadBarLength, loadBarProg, loading, loadingWords, loadingInt, typing,
               firstNames, firstNamesCut, lastNames, lastNamesCut, writing, typedWords, lastWord, currentLine,
               currentLetter, typeSpeed, soundObjs, boi, showDeadGuy, spawned, loaded, savingAlpha),
        METHODS(StartLoading, SetChar, ShowMedal, ChangeLoading))
