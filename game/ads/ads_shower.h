#pragma once
// Loads and shows the interstitial advert. Owned by the advertising subsystem.

#include "engine/core/component.h"

class AdsShower : public engine::Component {
    COMPONENT(AdsShower)
public:
    void LoadAd();
    void ShowAd();
};
