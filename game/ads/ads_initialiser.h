#pragma once
// Initialises the advertising service once per program run with the game's id, and survives
// scene loads. A copy made by loading its scene again finds the service initialised and
// does nothing more.

#include "engine/ads/advertising.h"
#include "engine/core/component.h"

#include <string>

class AdsInitialiser : public engine::Component, public engine::ads::InitListener {
    COMPONENT(AdsInitialiser)
public:
    void Awake() override;
    void InitializeAds();

    void OnInitializationComplete() override;
    void OnInitializationFailed(engine::ads::InitError error, const std::string& message) override;

private:
    std::string _androidGameId;
    std::string _iOSGameId;  // kept for the iOS build's data; this build never reads it
    bool _testMode = true;
    std::string _gameId;
};
