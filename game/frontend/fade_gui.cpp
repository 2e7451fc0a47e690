#include "game/frontend/fade_gui.h"

#include "game/frontend/tween.h"

void FadeGUI::ShowMedal(std::string medName) { StartCoroutine(DoMedal(std::move(medName))); }

engine::Routine FadeGUI::DoMedal(std::string medName) {
    medalName_ = std::move(medName);
    co_await NoticeCurve(medalsAlpha_);
}

engine::Routine FadeGUI::NoticeCurve(float& alpha) {
    co_await Tween(alpha, 1.0f, 1.0f);
    co_await engine::WaitRealtime(2.0f);
    co_await Tween(alpha, 0.0f, 1.0f);
}

void FadeGUI::StartLoading(std::string levelName) { world().scenes.LoadScene(levelName); }

engine::Routine FadeGUI::ShowSaving() { co_return; }

void FadeGUI::SetChar() {}

REFLECT(FadeGUI, FIELDS(loaded, spawned, writing, showDeadGuy), METHODS(ShowMedal, StartLoading, SetChar))
