/*
 * Starts the advertising backend on waking, keeps its object through scene loads, and logs how
 * initialisation ended.
 */
#include "game/ads/ads_initialiser.h"

#include "engine/core/log.h"

void AdsInitialiser::Awake() {
    InitializeAds();
    DontDestroyOnLoad(gameObject());
}

void AdsInitialiser::InitializeAds() {
    // Set before the check, so _gameId is filled in even when the backend is already initialised
    // or unsupported.
    _gameId = _androidGameId;
    auto& ads = world().Service<engine::ads::Advertising>().backend();
    if (!ads.isInitialized() && ads.isSupported()) ads.Initialize(_gameId, _testMode, this);
}

void AdsInitialiser::OnInitializationComplete() { engine::log::Info("Advertising initialisation complete."); }

void AdsInitialiser::OnInitializationFailed(engine::ads::InitError error, const std::string& message) {
    engine::log::Info(std::string("Advertising initialisation failed: ") + engine::ads::Name(error) + " - " + message);
}

REFLECT(AdsInitialiser, FIELDS(_androidGameId, _iOSGameId, _testMode, _gameId), METHODS(InitializeAds))
