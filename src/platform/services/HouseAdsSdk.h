#pragma once
#include <condition_variable>
#include <mutex>
#include <optional>

#include "platform/services/AdsSdk.h"

namespace engine {
class Engine;
class GameObject;
}

namespace services {

// The built-in SDK: house adverts drawn by the app itself on a layer of their own, above
// every scene, kept across scene loads. It sends nothing anywhere and collects nothing.
// Every banner and interstitial operation is recorded as an "ads" event with an "action".
class HouseAdsSdk : public AdsSdk {
public:
    static constexpr const char* HOST_NAME = "HouseAds";
    static constexpr int LAYER = 30;
    static constexpr int BANNER_DEPTH = 1000;
    static constexpr int INTERSTITIAL_DEPTH = 2000;
    // Wall-clock time the initialisation job takes before it reports completion.
    static constexpr int INIT_DELAY_MS = 50;
    // Game time an interstitial takes to load.
    static constexpr double INTERSTITIAL_LOAD_SECONDS = 1.0;

    HouseAdsSdk();  // bound to the engine running now
    ~HouseAdsSdk() override;
    HouseAdsSdk(const HouseAdsSdk&) = delete;
    HouseAdsSdk& operator=(const HouseAdsSdk&) = delete;

    void Initialize(InitCallback onComplete) override;
    void Shutdown() override;
    void RunOnMainThread(std::function<void()> action) override;
    std::shared_ptr<BannerView> CreateBanner(const std::string& adUnitId, AdSize size,
                                             AdPosition position) override;
    std::shared_ptr<InterstitialAd> CreateInterstitial(const std::string& adUnitId) override;

    // Settings shared by every instance (the headless script's "ads ready true|false").
    // Whether loads succeed: a load finishing while this is false fails.
    static void LoadsSucceed(bool value);
    static bool LoadsSucceed();
    // When set, a shown interstitial closes itself after this much game time.
    static void CloseShownAfter(std::optional<double> seconds);
    static std::optional<double> CloseShownAfter();
    // When set, Initialize returns only once the initialisation job has reported, so the
    // follow-up lands in the same frame on every run.
    static void WaitForInitialization(bool value);
    static bool WaitForInitialization();
    // What the headless program runs with: self-closing interstitials (1 s) and a
    // deterministic initialisation.
    static void UseHeadlessSettings();
    static void ResetSettings();

    // The persistent object that carries the adverts and their camera; created when missing.
    static engine::GameObject* Host();

private:
    engine::Engine* engine_;
    bool initialising_ = false;  // from Initialize to Shutdown
    std::mutex mutex_;
    std::condition_variable wake_;
    bool cancelled_ = false;
};

}  // namespace services
