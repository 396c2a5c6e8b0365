/*
 * Takes one full-screen advert through its states by the engine's game time. LoadAd only notes
 * when the load is due; no timer fires, and Settle, run by each state query, turns Loading into
 * Loaded or Failed. Show builds the page under the shared advert host. The close button, the back
 * key and the optional self-close all end in Close, which removes the page. A closed advert can be
 * loaded again, a destroyed one cannot.
 */
#include "platform/services/HouseInterstitialAd.h"

#include "platform/engine/Engine.h"
#include "platform/services/HouseAdsSdk.h"
#include "platform/ui/BackHandler.h"
#include "platform/ui/BoxCollider.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScreenAnchor.h"
#include "platform/ui/ScreenCover.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/TapListener.h"
#include "platform/ui/TouchSize.h"

namespace services {
namespace {
// Slack for rounding in the game clock: with a load due at 1.0, a reading of 0.9999999999 already
// counts as due.
constexpr double kTimeEpsilon = 1e-9;
}

HouseInterstitialAd::HouseInterstitialAd(std::string adUnitId) : adUnitId_(std::move(adUnitId)) {}

void HouseInterstitialAd::LoadAd(const AdRequest&) {
    // Going back to Loading while shown would make Close return early and leave the page up. A
    // call during Loading starts the wait afresh.
    if (state_ == State::Destroyed || state_ == State::Showing) return;
    state_ = State::Loading;
    loadDue_ = engine::Engine::Get().time() + HouseAdsSdk::INTERSTITIAL_LOAD_SECONDS;
    Record("interstitial load");
}

void HouseInterstitialAd::Settle() {
    // A load begun at 5.0 is due at 6.0: a query at 5.9 changes nothing. The outcome is read at
    // the first query from 6.0 on and then kept.
    if (state_ != State::Loading || engine::Engine::Get().time() + kTimeEpsilon < loadDue_) return;
    state_ = HouseAdsSdk::LoadsSucceed() ? State::Loaded : State::Failed;
}

HouseInterstitialAd::State HouseInterstitialAd::state() {
    Settle();
    return state_;
}

bool HouseInterstitialAd::IsLoaded() { return state() == State::Loaded; }

void HouseInterstitialAd::Show() {
    // The query also settles a load that has just come due. Each load gives one showing, as the
    // state moves on from Loaded.
    if (!IsLoaded()) return;
    auto& e = engine::Engine::Get();

    auto* o = e.Create(OBJECT_NAME, HouseAdsSdk::Host());
    auto* page = o->AddComponent<ui::Sprite>();
    page->spriteName("House_Interstitial_Bg");
    page->color({1.0f, 0.93f, 0.7f, 1});
    page->depth(HouseAdsSdk::INTERSTITIAL_DEPTH);
    // It is the modal object while shown: no touch or key reaches the screen under it, and
    // the back key closes it.
    auto* shield = o->AddComponent<ui::BoxCollider>();
    shield->swallowsTouches(true);
    o->AddComponent<ui::ScreenCover>()->Fit();

    auto* title = e.Create("Label", o);
    auto* label = title->AddComponent<ui::Label>();
    label->text(engine::Text::Tr("Tallyhop Slate"));
    label->fontSize(64);
    label->color({0.30f, 0.12f, 0.02f, 1});  // dark brown on the cream page
    label->width(600);
    label->height(80);
    label->depth(HouseAdsSdk::INTERSTITIAL_DEPTH + 1);

    // The way out is big, in the top corner where a grown-up looks for it, ringed in white on
    // the page and named under the cross.
    const float side = ui::TouchSize::LARGE + 10;
    auto* close = e.Create(CLOSE_NAME, o);
    // Corner and page follow the screen as it turns, so the way out never leaves it.
    auto* corner = close->AddComponent<ui::ScreenAnchor>();
    corner->side = {1, 1};
    // Half the side brings the whole ring inside the corner, and 16 more units keep it off both
    // edges.
    corner->offset = {-side / 2 - 16, -side / 2 - 16};
    corner->Place();
    auto* ring = close->AddComponent<ui::Sprite>();
    ring->spriteName("white_dot");
    ring->color({0.30f, 0.12f, 0.02f, 1});
    ring->width(side);
    ring->height(side);
    ring->depth(HouseAdsSdk::INTERSTITIAL_DEPTH + 2);
    auto* cross = e.Create("Cross", close)->AddComponent<ui::Sprite>();
    cross->spriteName("Close_Button");
    cross->width(side - 14);
    cross->height(side - 14);
    cross->depth(HouseAdsSdk::INTERSTITIAL_DEPTH + 3);
    // The touch area reaches 8 units past the ring on each side.
    close->AddComponent<ui::BoxCollider>()->size({side + 16, side + 16});
    auto* word = e.Create("CloseLabel", o);
    auto* under = word->AddComponent<ui::ScreenAnchor>();
    under->side = corner->side;
    // Centred under the ring: 22 units less half the label's height of 36 leaves a gap of 4.
    under->offset = {corner->offset.x, corner->offset.y - side / 2 - 22};
    under->Place();
    auto* closeText = word->AddComponent<ui::Label>();
    // TRANSLATORS: under the close button of the full-screen advert.
    closeText->text(engine::Text::Tr("Close"));
    closeText->fontSize(28);
    closeText->color({0.30f, 0.12f, 0.02f, 1});
    closeText->width(side + 16);
    closeText->height(36);
    closeText->depth(HouseAdsSdk::INTERSTITIAL_DEPTH + 1);
    // Weak, so that the page's callbacks do not keep a dropped advert alive. The advert must be
    // owned by a shared_ptr, or shared_from_this throws.
    std::weak_ptr<HouseInterstitialAd> self = shared_from_this();
    ui::TapListener::Get(close)->onTap.Add([self](engine::GameObject*) {
        if (auto ad = self.lock()) ad->Close();
    });
    // Read once per showing: a later change of the setting does not touch an advert already up.
    if (auto after = HouseAdsSdk::CloseShownAfter()) {
        page->Invoke([self] {
            if (auto ad = self.lock()) ad->Close();
        }, *after);
    }
    o->AddComponent<ui::BackHandler>()->onBack.Add([self] {
        if (auto ad = self.lock()) ad->Close();
    });
    overlay_ = o;
    state_ = State::Showing;
    e.input().OpenModal(o);
    Record("interstitial show");
}

void HouseInterstitialAd::Close() {
    // Several ways out can fire for one page; the first closes it and the rest do nothing, so one
    // close is recorded.
    if (state_ != State::Showing) return;
    if (auto* o = overlay_.get()) engine::Engine::Get().Destroy(o);
    overlay_ = nullptr;
    state_ = State::Closed;
    Record("interstitial close");
}

void HouseInterstitialAd::Destroy() {
    // Works from every other state. A page still up goes too, with no close event of its own.
    if (state_ == State::Destroyed) return;
    if (auto* o = overlay_.get()) engine::Engine::Get().Destroy(o);
    overlay_ = nullptr;
    state_ = State::Destroyed;
    Record("interstitial destroy");
}

void HouseInterstitialAd::Record(const std::string& action) const {
    engine::Engine::Get().Record("ads", {{"action", action}, {"adUnitId", adUnitId_}});
}

}  // namespace services
