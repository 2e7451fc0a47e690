#pragma once
// The scene's interstitial advert: picks the ad unit for the platform at creation, asks for
// one advert to load before the first frame, and shows it whenever asked (after each respawn,
// and from the menu's support button). Outcomes only reach the development log.

#include "engine/ads/advertising.h"
#include "engine/core/component.h"

#include <string>

class AdsShower : public engine::Component, public engine::ads::LoadListener, public engine::ads::ShowListener {
    COMPONENT(AdsShower)
public:
    void Awake() override;
    void Start() override;

    void LoadAd();
    // Asks for the advert of this scene's unit; nothing checks first whether one has loaded.
    void ShowAd();

    const std::string& adUnitId() const { return _adUnitId; }

    void OnAdLoaded(const std::string& adUnitId) override;
    void OnAdFailedToLoad(const std::string& adUnitId, engine::ads::LoadError error, const std::string& message) override;
    void OnShowFailure(const std::string& adUnitId, engine::ads::ShowError error, const std::string& message) override;
    void OnShowStart(const std::string& adUnitId) override;
    void OnShowClick(const std::string& adUnitId) override;
    void OnShowComplete(const std::string& adUnitId, engine::ads::ShowCompletion state) override;

private:
    std::string _androidAdUnitId = "Interstitial_Android";
    std::string _iOsAdUnitId = "Interstitial_iOS";
    std::string _adUnitId;
};
