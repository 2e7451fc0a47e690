#pragma once
// The local advertising back end's interstitial: a full-screen support card above every other
// GUI pass. It takes every press, holds game time still while it is up, and offers its close
// button once `closeDelay` seconds of real time have passed; closing it completes the show.

#include "engine/ads/advertising.h"
#include "engine/core/component.h"
#include "engine/gui/gui_style.h"

namespace engine::ads {

class InterstitialCard : public Component {
    COMPONENT(InterstitialCard)
public:
    static constexpr int kDepth = -100;  // over the game's overlay (depth 0)

    std::string adUnitId;
    float closeDelay = 5;
    Listener<ShowListener> listener;

    void Awake() override;
    void LateUpdate() override;
    void OnGUI() override;

    bool closable() const;
    // The close button's press: the show completes and the card goes.
    void Close();

private:
    double shownAt_ = 0;
    float timeScaleBefore_ = 1;
    bool closed_ = false;
    AssetRef<GUISkin> skin_;
};

}  // namespace engine::ads
