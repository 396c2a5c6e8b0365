#include "shell/InterstitialSchedule.h"

#include "prefs/Settings.h"
#include "shell/AdsController.h"

void InterstitialSchedule::AdvertStep() {
    auto& settings = Settings::get();
    auto* ads = AdsController::Instance();
    ++settings.iAdShowCounter;
    if (settings.iAdShowCounter % (settings.iAdCount + 3) == 0) {
        if (!ads) return;
        if (ads->IsInterstitialAdLoad()) {
            ads->ShowInterstitialAd();
            settings.iAdShowCounter = 0;
            ++settings.iAdCount;
        } else {
            // The first ask has already started a fresh load; asking again replaces it.
            ads->IsInterstitialAdLoad();
        }
    } else if (settings.iAdShowCounter == 1 && ads) {
        // Start each gap with a fresh advert: it has the whole gap to load.
        if (ads->IsInterstitialAdLoad()) ads->RequestAndLoadInterstitialAd();
    }
}
