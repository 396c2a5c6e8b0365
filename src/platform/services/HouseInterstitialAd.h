#pragma once
#include <memory>
#include <string>

#include "platform/engine/GameObject.h"
#include "platform/engine/Handle.h"
#include "platform/services/InterstitialAd.h"

namespace services {

// A house interstitial: loads for HouseAdsSdk::INTERSTITIAL_LOAD_SECONDS of game time, then
// succeeds or fails as HouseAdsSdk::LoadsSucceed says at that moment. Shown, it covers the
// screen ("Interstitial_Ad", which swallows every tap) until its close button
// "Interstitial_Close" is tapped, or by itself when the SDK is set to close shown adverts.
class HouseInterstitialAd : public InterstitialAd, public std::enable_shared_from_this<HouseInterstitialAd> {
public:
    static constexpr const char* OBJECT_NAME = "Interstitial_Ad";
    static constexpr const char* CLOSE_NAME = "Interstitial_Close";
    enum class State { Created, Loading, Loaded, Failed, Showing, Closed, Destroyed };

    explicit HouseInterstitialAd(std::string adUnitId);
    void LoadAd(const AdRequest& request) override;
    bool IsLoaded() override;
    void Show() override;
    void Destroy() override;
    void Close();

    State state();
    engine::GameObject* overlay() const { return overlay_.get(); }

private:
    void Settle();
    void Record(const std::string& action) const;
    std::string adUnitId_;
    State state_ = State::Created;
    double loadDue_ = 0;
    engine::ObjectHandle overlay_;
};

}  // namespace services
