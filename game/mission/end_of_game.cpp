#include "game/mission/end_of_game.h"

#include "game/ai/allies.h"
#include "game/frontend/fade.h"
#include "game/frontend/fade_gui.h"
#include "game/frontend/text_fit.h"
#include "game/frontend/main_menu.h"
#include "game/mission/phases.h"
#include "game/player/player_controller.h"
#include "game/progress/medals.h"
#include "game/progress/saved_data.h"

#include "engine/core/log.h"
#include "engine/gui/gui.h"
#include "engine/prefs/prefs.h"

#include <algorithm>

using engine::GUI;

void EndOfGame::OnEnable() {
    // 1. and 2. the mission is over
    engine::Prefs::SetString(SavedData::kFinished, "False");
    Allies::stopped = false;
    Phases::phase = 0;
    // 3. to 6. the veil, the text and the first move
    StartCoroutine(Fade::FadeScreen(0.5f, 1));
    co = StartCoroutine(Type());
    StartCoroutine(Animate(10));
    lastWord = "dead.";
    // 7. and 8. A program that starts on a finished game has not loaded the stored medals (the
    // menu never started): keep them, or the wipe would store only the new ones.
    std::vector<bool> stored = SavedData::ReadBoolArray(SavedData::kMedalsWon);
    auto& earned = MainMenu::medalsEarned;
    if (earned.size() < 6) earned.resize(6, false);
    for (size_t i = 0; i < std::min(stored.size(), earned.size()); ++i)
        if (stored[i]) earned[i] = true;
    Medals::MissionFinished(world(), PlayerController::deaths);
    // 9. to 12. the wipe: only the kills and the medals outlive a finished game
    SavedData::WipeKeepingKillsAndMedals();
}

void EndOfGame::OnGUI() {
    int W = world().screen.width, H = world().screen.height;
    GUI::skin = skin.get();
    GUI::depth = 0;
    GUI::color.a = Fade::alphaVal;
    GUI::Box({0, 0, static_cast<float>(W), static_cast<float>(H)}, "", "Black");
    engine::GUIStyle& card = GUI::currentSkin().label;
    card.fontSize = TextFit::FontSize(static_cast<float>(H / 20));
    GUI::Label(TextFit::Fit(card, typedWords, FadeGUI::CardRect(W, H), W, H), typedWords);
    GUI::color.a = 1;
}

engine::Routine EndOfGame::Type() {
    for (;;) {
        // 1. the next character, or the break to the next line after a pause
        const std::string line = currentLine < static_cast<int>(writing.size()) ? writing[static_cast<size_t>(currentLine)]
                                                                                 : std::string();
        int length = static_cast<int>(line.size());
        if (currentLetter < length) {
            typedWords += line[static_cast<size_t>(currentLetter)];
            ++currentLetter;
        } else if (currentLine + 1 < static_cast<int>(writing.size()) && currentLetter == length) {
            typedWords += "\n";
            ++currentLine;
            currentLetter = 0;
            co_await engine::WaitSeconds(0.2f);
        }
        // 2.
        if (auto* source = GetComponent<engine::AudioSource>(); source && !soundObjs.empty() && soundObjs[0])
            source->PlayOneShot(soundObjs[0]);
        // 3.
        co_await engine::WaitRealtime(typeSpeed);
        // 4. The stop takes effect at the next wait: one more typing sound plays first.
        if (!lastWord.empty() && typedWords.size() >= lastWord.size() &&
            typedWords.compare(typedWords.size() - lastWord.size(), lastWord.size(), lastWord) == 0)
            co.Stop();
    }
}

bool EndOfGame::PathEntry(int index, engine::Vec3& position, engine::Vec3& angles) const {
    if (index < 0 || index >= static_cast<int>(points.size()) || index >= static_cast<int>(rotations.size())) {
        engine::log::Error("EndOfGame on " + gameObject().path() + ": points and rotations need an entry " +
                           std::to_string(index) + " (they have " + std::to_string(points.size()) + " and " +
                           std::to_string(rotations.size()) + ")");
        return false;
    }
    position = points[static_cast<size_t>(index)];
    angles = rotations[static_cast<size_t>(index)];
    return true;
}

engine::Routine EndOfGame::Animate(float speed) {
    // 1.
    float elapsed = 0;
    engine::Vec3 startPosition = transform().position(), startAngles = transform().eulerAngles();
    engine::Vec3 endPosition, endAngles;
    // A path the scene data left short cannot be flown: go straight to the menu.
    if (!PathEntry(motion, endPosition, endAngles)) {
        co_await ToTheMenu();
        co_return;
    }
    // 2. The angles move as three numbers, not as a rotation.
    while (elapsed < speed) {
        float t = engine::Clamp01(elapsed / speed);
        transform().SetPosition(engine::Lerp(startPosition, endPosition, t));
        transform().SetEulerAngles(engine::Lerp(startAngles, endAngles, t));
        elapsed += engine::Time::deltaTime();
        co_await engine::NextFrame();
    }
    // 3.
    transform().SetPosition(endPosition);
    transform().SetEulerAngles(endAngles);
    // 4. and 5.
    if (motion <= 0) {
        StartCoroutine(ChangeToNext(0));
    } else if (engine::Vec3 d = transform().position() - points.back(); d.x * d.x + d.y * d.y + d.z * d.z < 1e-10f) {
        co_await ToTheMenu();
    }
}

engine::Routine EndOfGame::ToTheMenu() {
    StartCoroutine(Fade::FadeScreen(1, 0.5f));
    co_await engine::WaitSeconds(0.5f);
    world().scenes.LoadScene("Main Menu");
}

engine::Routine EndOfGame::ChangeToNext(int i) {
    // 1. A typewriter still at work on the old text would type into the new one as well.
    co.Stop();
    StartCoroutine(Fade::FadeScreen(1, 0.5f));
    typedWords.clear();
    currentLine = 0;
    currentLetter = 0;
    co_await engine::WaitSeconds(0.5f);
    // 2. the cut
    ++motion;
    engine::Vec3 position, angles;
    if (PathEntry(motion, position, angles)) {
        transform().SetPosition(position);
        transform().SetEulerAngles(angles);
    }
    ++motion;
    // 3.
    if (i == 0) {
        writing = {kSecondSentence};
        lastWord = "Americans.";
    }
    // 4.
    StartCoroutine(Fade::FadeScreen(0.5f, 0.5f));
    StartCoroutine(Animate(12));
    co = StartCoroutine(Type());
}

REFLECT(EndOfGame, FIELDS(points, rotations, motion, skin, writing, typedWords, lastWord, currentLine, currentLetter,
                          typeSpeed, soundObjs))
