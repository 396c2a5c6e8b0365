/*
 * Owns the advertising SDK object and the banner and interstitial made from it, on an object that
 * survives scene loads. Awake creates the SDK and Start initialises it; the completion callback
 * then queues the first two loads for the main thread. OnDestroy drops both adverts before the SDK
 * that created them.
 */
#include "shell/AdsController.h"

#include "platform/engine/Engine.h"
#include "shell/BuildSettings.h"

const std::string AdsController::App_ID{BuildSettings::ADS_APP_ID};
const std::string AdsController::BannerAdUnitId{BuildSettings::ADS_BANNER_UNIT_ID};
const std::string AdsController::InterstitialAdUnitId{BuildSettings::ADS_INTERSTITIAL_UNIT_ID};
engine::Handle<AdsController> AdsController::instance_;

AdsController* AdsController::Instance() { return instance_.get(); }

void AdsController::Awake() {
    instance_ = this;
    self_ = this;
    engine::Engine::Get().DontDestroyOnLoad(gameObject());
    // Ready before Start: the advert step may ask for an interstitial before initialisation.
    sdk_ = services::AdsSdk::Create();
}

void AdsController::Start() {
    sdk_->Initialize([this](const services::AdsSdk::InitializationStatus& status) {
        HandleInitCompleteAction(status);
    });
}

void AdsController::OnDestroy() {
    DestroyInterstitialAd();
    DestroyBannerAd();
    // Joins the SDK's thread, so its callback never outlives this component.
    sdk_.reset();
}

void AdsController::HandleInitCompleteAction(const services::AdsSdk::InitializationStatus&) {
    // The queued task may run after this component is gone, so it carries a copy of the handle and
    // does nothing when that yields null.
    auto self = self_;
    sdk_->RunOnMainThread([self] {
        if (auto* c = self.get()) {
            c->RequestBannerAd();
            c->RequestAndLoadInterstitialAd();
        }
    });
}

services::AdRequest AdsController::CreateAdRequest() { return sdk_->CreateDefaultRequest(); }

void AdsController::RequestBannerAd() {
    bannerView = sdk_->CreateBanner(BannerAdUnitId, services::AdsSdk::BANNER, services::AdsSdk::AdPosition::Top);
    bannerView->LoadAd(CreateAdRequest());
}

// Without a banner this only requests one; the explicit Show call is made just for a banner that
// already exists.
void AdsController::ShowBannerAd() {
    if (bannerView)
        bannerView->Show();
    else
        RequestBannerAd();
}

void AdsController::HideBannerAd() {
    if (bannerView) bannerView->Hide();
}

void AdsController::DestroyBannerAd() {
    if (!bannerView) return;
    bannerView->Destroy();
    bannerView.reset();
}

// At most one interstitial is held: the old one is destroyed first, so a call during a load throws
// that load away and starts again.
void AdsController::RequestAndLoadInterstitialAd() {
    DestroyInterstitialAd();
    interstitialAd = sdk_->CreateInterstitial(InterstitialAdUnitId);
    interstitialAd->LoadAd(CreateAdRequest());
}

// More than a query: each false result has also replaced the current advert with a new load, so
// polling it in a loop would keep restarting the load.
bool AdsController::IsInterstitialAdLoad() {
    if (interstitialAd && interstitialAd->IsLoaded()) return true;
    RequestAndLoadInterstitialAd();
    return false;
}

void AdsController::ShowInterstitialAd() {
    if (interstitialAd && interstitialAd->IsLoaded())
        interstitialAd->Show();
    else
        RequestAndLoadInterstitialAd();
}

void AdsController::DestroyInterstitialAd() {
    if (!interstitialAd) return;
    interstitialAd->Destroy();
    interstitialAd.reset();
}
