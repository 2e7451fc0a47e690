#include "game/ads/ads_shower.h"

void AdsShower::LoadAd() {}
void AdsShower::ShowAd() {}

REFLECT(AdsShower, METHODS(LoadAd, ShowAd))
