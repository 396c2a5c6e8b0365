#include "platform/services/HouseAdsSdk.h"

#include <algorithm>
#include <atomic>
#include <chrono>

#include "platform/engine/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Errors.h"
#include "platform/engine/WorkQueue.h"
#include "platform/services/HouseBannerView.h"
#include "platform/services/HouseInterstitialAd.h"
#include "platform/ui/ScreenLayout.h"

namespace services {
namespace {
std::atomic<bool> g_loadsSucceed{true};
std::atomic<bool> g_waitForInit{false};
std::optional<double> g_closeAfter;  // main thread only
// Short waits, not one: where the queue is the page's loop, a step must give the frame back.
constexpr std::chrono::milliseconds kLongestWait{2};

// The start-ups of every instance, on a queue of their own: one waits only behind another's
// start-up, and a cancelled one ends at its next step.
engine::WorkQueue& StartUps() {
    static engine::WorkQueue queue;
    return queue;
}
}  // namespace

HouseAdsSdk::HouseAdsSdk() : engine_(&engine::Engine::Get()) {}

HouseAdsSdk::~HouseAdsSdk() { Shutdown(); }

void HouseAdsSdk::Shutdown() {
    if (!initialising_) return;
    {
        std::lock_guard lock(mutex_);
        cancelled_ = true;
    }
    wake_.notify_all();
    // After this no report of ours can come.
    StartUps().Wait();
    initialising_ = false;
}

void HouseAdsSdk::Initialize(InitCallback onComplete) {
    if (!onComplete) throw engine::ArgumentNullError("onComplete");
    if (initialising_) throw engine::InvalidOperationError("the advertising SDK is already initialising");
    initialising_ = true;
    // A start-up that is waited for gains nothing from the delay but a slower first frame.
    const auto due = std::chrono::steady_clock::now() + std::chrono::milliseconds(g_waitForInit ? 0 : INIT_DELAY_MS);
    StartUps().Queue(
        [this, due, onComplete = std::move(onComplete)] {
            {
                std::unique_lock lock(mutex_);
                const auto now = std::chrono::steady_clock::now();
                if (cancelled_) return true;
                if (now < due) {
                    wake_.wait_for(lock, std::min<std::chrono::steady_clock::duration>(due - now, kLongestWait));
                    return false;
                }
            }
            onComplete(InitializationStatus{{{"house", true}}});
            return true;
        },
        nullptr);
    if (g_waitForInit) StartUps().Wait();
}

void HouseAdsSdk::RunOnMainThread(std::function<void()> action) { engine_->PostToMainThread(std::move(action)); }

std::shared_ptr<BannerView> HouseAdsSdk::CreateBanner(const std::string& adUnitId, AdSize size,
                                                      AdPosition position) {
    return std::make_shared<HouseBannerView>(adUnitId, size, position);
}

std::shared_ptr<InterstitialAd> HouseAdsSdk::CreateInterstitial(const std::string& adUnitId) {
    return std::make_shared<HouseInterstitialAd>(adUnitId);
}

void HouseAdsSdk::LoadsSucceed(bool value) { g_loadsSucceed = value; }
bool HouseAdsSdk::LoadsSucceed() { return g_loadsSucceed; }
void HouseAdsSdk::CloseShownAfter(std::optional<double> seconds) { g_closeAfter = seconds; }
std::optional<double> HouseAdsSdk::CloseShownAfter() { return g_closeAfter; }
void HouseAdsSdk::WaitForInitialization(bool value) { g_waitForInit = value; }
bool HouseAdsSdk::WaitForInitialization() { return g_waitForInit; }

void HouseAdsSdk::UseHeadlessSettings() {
    CloseShownAfter(1.0);
    WaitForInitialization(true);
}

void HouseAdsSdk::ResetSettings() {
    LoadsSucceed(true);
    CloseShownAfter(std::nullopt);
    WaitForInitialization(false);
}

engine::GameObject* HouseAdsSdk::Host() {
    auto& e = engine::Engine::Get();
    for (const auto& c : e.persistentRoot()->children())
        if (c->name() == HOST_NAME && !c->IsDestroyRequested()) return c.get();
    auto* host = e.Create(HOST_NAME);
    host->layer(LAYER);
    e.DontDestroyOnLoad(host);
    // The adverts' own UI camera, drawing nothing but the advert layer, shows what every
    // scene's does: a banner is as many units high in the scene as on its own layer.
    auto* cam = host->AddComponent<engine::Camera>();
    cam->cullingMask(1u << LAYER);
    cam->depth(100);
    auto* view = host->AddComponent<ui::ScreenLayout>();
    view->camera = cam;
    view->Apply();
    return host;
}

}  // namespace services
