#include "platform/services/HouseBannerView.h"

#include "platform/engine/Engine.h"
#include "platform/services/HouseAdsSdk.h"
#include "platform/ui/BoxCollider.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScreenAnchor.h"
#include "platform/ui/Sprite.h"

namespace services {

HouseBannerView::HouseBannerView(std::string adUnitId, AdsSdk::AdSize size, AdsSdk::AdPosition position)
    : adUnitId_(std::move(adUnitId)) {
    auto& e = engine::Engine::Get();
    auto* o = e.Create(OBJECT_NAME, HouseAdsSdk::Host());
    // On the edge of the screen, however high the view of a turned screen is.
    const bool top = position == AdsSdk::AdPosition::Top;
    auto* edge = o->AddComponent<ui::ScreenAnchor>();
    edge->side = {0, top ? 1.0f : -1.0f};
    edge->safeArea = true;
    edge->offset = {0, (top ? -1.0f : 1.0f) * static_cast<float>(size.height) / 2.0f};
    edge->Place();
    auto* s = o->AddComponent<ui::Sprite>();
    s->width(static_cast<float>(size.width));
    s->height(static_cast<float>(size.height));
    s->depth(HouseAdsSdk::BANNER_DEPTH);
    s->alpha(0);  // empty until an advert has loaded
    // The house advert's own words; they fade with the strip.
    auto* text = e.Create("Banner_Text", o)->AddComponent<ui::Label>();
    // TRANSLATORS: the app's own banner advert at the top of the screen.
    text->text(engine::Text::Tr("Tallyhop: draw, play, learn!"));
    text->fontSize(22);
    text->color({0.08f, 0.18f, 0.42f, 1});  // deep blue: far over 4.5:1 on the white strip
    text->width(static_cast<float>(size.width));
    text->height(static_cast<float>(size.height));
    text->depth(HouseAdsSdk::BANNER_DEPTH + 1);
    // Touches on a shown advert are the advert's, never a stroke hidden under it.
    auto* shield = o->AddComponent<ui::BoxCollider>();
    shield->size({static_cast<float>(size.width), static_cast<float>(size.height)});
    shield->swallowsTouches(true);
    shield->enabled(false);
    object_ = o;
    sprite_ = s;
    Record("banner create");
}

void HouseBannerView::LoadAd(const AdRequest&) {
    // The outcome is fixed within this call, with no loading time as an interstitial has.
    loaded_ = HouseAdsSdk::LoadsSucceed();
    if (auto* s = sprite_.get(); s && loaded_) {
        s->spriteName(SPRITE_NAME);
        s->alpha(1);
        // Enabled only together with the picture, so a strip that never loaded does not swallow
        // touches meant for the scene below.
        if (auto* shield = s->gameObject()->GetComponent<ui::BoxCollider>()) shield->enabled(true);
    }
    auto& e = engine::Engine::Get();
    e.Record("ads", {{"action", "banner load"}, {"adUnitId", adUnitId_}, {"loaded", loaded_}});
}

void HouseBannerView::Show() {
    if (auto* o = object_.get()) o->SetActive(true);
    Record("banner show");
}

void HouseBannerView::Hide() {
    if (auto* o = object_.get()) o->SetActive(false);
    Record("banner hide");
}

void HouseBannerView::Destroy() {
    if (auto* o = object_.get()) engine::Engine::Get().Destroy(o);
    // With the handle cleared, a second Destroy only records its event.
    object_ = nullptr;
    Record("banner destroy");
}

void HouseBannerView::Record(const std::string& action) const {
    engine::Engine::Get().Record("ads", {{"action", action}, {"adUnitId", adUnitId_}});
}

}  // namespace services
