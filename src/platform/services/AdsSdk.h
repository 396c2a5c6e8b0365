#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/services/AdRequest.h"
#include "platform/services/BannerView.h"
#include "platform/services/InterstitialAd.h"

namespace services {

// The advertising SDK as the app sees it. Only the initialisation callback may arrive on a
// thread of the SDK's own; everything else is called on the main thread.
class AdsSdk {
public:
    struct InitializationStatus {
        // Ad sources and whether each is ready.
        std::map<std::string, bool> adapters;
    };
    struct AdSize {
        int width;
        int height;
    };
    static constexpr AdSize BANNER{320, 50};  // the standard banner
    enum class AdPosition { Top, Bottom };
    using InitCallback = std::function<void(const InitializationStatus&)>;

    virtual ~AdsSdk() = default;

    // The built-in SDK for the running engine.
    static std::unique_ptr<AdsSdk> Create();

    virtual void Initialize(InitCallback onComplete) = 0;
    // Runs the action on the main thread during the next frame; callable from any thread.
    virtual void RunOnMainThread(std::function<void()> action) = 0;
    virtual AdRequest CreateDefaultRequest() const { return AdRequest{}; }
    virtual std::shared_ptr<BannerView> CreateBanner(const std::string& adUnitId, AdSize size,
                                                     AdPosition position) = 0;
    virtual std::shared_ptr<InterstitialAd> CreateInterstitial(const std::string& adUnitId) = 0;
};

}  // namespace services
