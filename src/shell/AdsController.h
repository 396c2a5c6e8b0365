#pragma once
#include <memory>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/services/AdsSdk.h"

// The one component that talks to the advertising SDK: a banner at the top of the screen for
// the whole run, and one interstitial kept loading so the duster's advert step can show it.
class AdsController : public engine::Component {
public:
    // UI units every screen keeps clear along its top for the banner, and how wide it is there.
    static constexpr float BANNER_STRIP = static_cast<float>(services::AdsSdk::BANNER.height) + 10;
    static constexpr float BANNER_STRIP_WIDTH = static_cast<float>(services::AdsSdk::BANNER.width) + 20;
    static const std::string App_ID;  // the SDK reads it from the build, not from here
    static const std::string BannerAdUnitId;
    static const std::string InterstitialAdUnitId;

    // The live controller, or null.
    static AdsController* Instance();

    std::shared_ptr<services::BannerView> bannerView;
    std::shared_ptr<services::InterstitialAd> interstitialAd;

    services::AdRequest CreateAdRequest();
    void RequestBannerAd();
    void ShowBannerAd();
    void HideBannerAd();
    void DestroyBannerAd();
    void RequestAndLoadInterstitialAd();
    // Asking while no advert is ready starts a fresh load.
    bool IsInterstitialAdLoad();
    void ShowInterstitialAd();
    void DestroyInterstitialAd();
    // The SDK's initialisation-complete callback; may run on the SDK's thread.
    void HandleInitCompleteAction(const services::AdsSdk::InitializationStatus& status);

    services::AdsSdk& sdk() { return *sdk_; }

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    static engine::Handle<AdsController> instance_;
    std::unique_ptr<services::AdsSdk> sdk_;
    engine::Handle<AdsController> self_;  // set on the main thread, read by the SDK's thread
};
