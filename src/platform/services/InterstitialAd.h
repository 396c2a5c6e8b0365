#pragma once
#include "platform/services/AdRequest.h"

namespace services {

// A full-screen advert: loaded ahead, shown once.
class InterstitialAd {
public:
    virtual ~InterstitialAd() = default;
    virtual void LoadAd(const AdRequest& request) = 0;
    // True once loading has finished successfully and the advert has not been shown yet.
    virtual bool IsLoaded() = 0;
    virtual void Show() = 0;
    virtual void Destroy() = 0;
};

}  // namespace services
