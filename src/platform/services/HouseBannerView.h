#pragma once
#include <string>

#include "platform/engine/GameObject.h"
#include "platform/engine/Handle.h"
#include "platform/services/AdsSdk.h"
#include "platform/ui/Sprite.h"

namespace services {

// A house banner: the strip "Banner_Ad" at the top (or bottom) of the screen. A banner whose
// load fails stays an empty, invisible strip.
class HouseBannerView : public BannerView {
public:
    static constexpr const char* OBJECT_NAME = "Banner_Ad";
    static constexpr const char* SPRITE_NAME = "House_Banner";

    HouseBannerView(std::string adUnitId, AdsSdk::AdSize size, AdsSdk::AdPosition position);
    void LoadAd(const AdRequest& request) override;
    void Show() override;
    void Hide() override;
    void Destroy() override;

    bool isLoaded() const { return loaded_; }
    engine::GameObject* object() const { return object_.get(); }

private:
    void Record(const std::string& action) const;
    std::string adUnitId_;
    engine::ObjectHandle object_;
    engine::Handle<ui::Sprite> sprite_;
    bool loaded_ = false;
};

}  // namespace services
