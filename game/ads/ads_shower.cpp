/*
 * Picks an ad unit id on waking, requests a load at start and a showing on demand, and logs
 * requests and failures. The backend reports back through the listener methods, since each request
 * passes this object along.
 */
#include "game/ads/ads_shower.h"

#include "engine/core/log.h"

namespace {
engine::ads::AdBackend& Ads(engine::World& world) { return world.Service<engine::ads::Advertising>().backend(); }
}  // namespace

void AdsShower::Awake() {
    // Done in Awake because Start already sends _adUnitId through LoadAd; the value set here
    // replaces whatever the reflected field held.
    _adUnitId = world().Service<engine::ads::Advertising>().iOS ? _iOsAdUnitId : _androidAdUnitId;
}

void AdsShower::Start() { LoadAd(); }

void AdsShower::LoadAd() {
    engine::log::Info("Loading Ad: " + _adUnitId);
    Ads(world()).Load(_adUnitId, this);
}

void AdsShower::ShowAd() {
    engine::log::Info("Showing Ad: " + _adUnitId);
    Ads(world()).Show(_adUnitId, this);
}

// Loading triggers nothing further; a showing comes only from a call to ShowAd.
void AdsShower::OnAdLoaded(const std::string&) {}

void AdsShower::OnAdFailedToLoad(const std::string& adUnitId, engine::ads::LoadError error, const std::string& message) {
    engine::log::Info("Error loading Ad Unit: " + adUnitId + " - " + engine::ads::Name(error) + " - " + message);
}

void AdsShower::OnShowFailure(const std::string& adUnitId, engine::ads::ShowError error, const std::string& message) {
    engine::log::Info("Error showing Ad Unit " + adUnitId + ": " + engine::ads::Name(error) + " - " + message);
}

void AdsShower::OnShowStart(const std::string&) {}
void AdsShower::OnShowClick(const std::string&) {}
void AdsShower::OnShowComplete(const std::string&, engine::ads::ShowCompletion) {}

REFLECT(AdsShower, FIELDS(_androidAdUnitId, _iOsAdUnitId, _adUnitId), METHODS(LoadAd, ShowAd))
