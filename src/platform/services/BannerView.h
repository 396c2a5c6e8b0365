#pragma once
#include "platform/services/AdRequest.h"

namespace services {

// A banner advert placed on the screen by the advertising SDK.
class BannerView {
public:
    virtual ~BannerView() = default;
    virtual void LoadAd(const AdRequest& request) = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual void Destroy() = 0;
};

}  // namespace services
