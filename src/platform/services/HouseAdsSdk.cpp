#include "platform/services/HouseAdsSdk.h"

#include <atomic>
#include <chrono>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include <map>
#include <memory>
#endif

#include "platform/engine/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Errors.h"
#include "platform/services/HouseBannerView.h"
#include "platform/services/HouseInterstitialAd.h"
#include "platform/ui/ScreenLayout.h"

namespace services {
namespace {
std::atomic<bool> g_loadsSucceed{true};
std::atomic<bool> g_waitForInit{false};
std::optional<double> g_closeAfter;  // main thread only
#ifdef __EMSCRIPTEN__
// Without threads the report waits on a browser timer; an instance shut down before it fires
// leaves this map, and a later instance at the same address gets a new number.
std::map<const void*, long> g_pendingInit;
long g_nextInit = 0;
#endif
}  // namespace

HouseAdsSdk::HouseAdsSdk() : engine_(&engine::Engine::Get()) {}

HouseAdsSdk::~HouseAdsSdk() { Shutdown(); }

void HouseAdsSdk::Shutdown() {
#ifdef __EMSCRIPTEN__
    g_pendingInit.erase(this);
#endif
    {
        std::lock_guard lock(mutex_);
        cancelled_ = true;
    }
    wake_.notify_all();
    if (init_.joinable()) init_.join();
}

void HouseAdsSdk::Initialize(InitCallback onComplete) {
    if (!onComplete) throw engine::ArgumentNullError("onComplete");
    if (init_.joinable()) throw engine::InvalidOperationError("the advertising SDK is already initialising");
    // A start-up that is waited for gains nothing from the delay but a slower first frame.
    const auto delay = std::chrono::milliseconds(g_waitForInit ? 0 : INIT_DELAY_MS);
#ifdef __EMSCRIPTEN__
    if (g_pendingInit.count(this)) throw engine::InvalidOperationError("the advertising SDK is already initialising");
    const InitializationStatus status{{{"house", true}}};
    if (g_waitForInit) {
        onComplete(status);
        return;
    }
    struct Pending {
        const void* sdk;
        long id;
        InitCallback done;
        InitializationStatus status;
    };
    g_pendingInit[this] = ++g_nextInit;
    emscripten_async_call(
        [](void* arg) {
            std::unique_ptr<Pending> p(static_cast<Pending*>(arg));
            const auto it = g_pendingInit.find(p->sdk);
            if (it == g_pendingInit.end() || it->second != p->id) return;
            g_pendingInit.erase(it);
            p->done(p->status);
        },
        new Pending{this, g_nextInit, std::move(onComplete), status}, static_cast<int>(delay.count()));
#else
    init_ = std::thread([this, delay, onComplete = std::move(onComplete)] {
        {
            std::unique_lock lock(mutex_);
            if (wake_.wait_for(lock, delay, [this] { return cancelled_; }))
                return;
        }
        onComplete(InitializationStatus{{{"house", true}}});
    });
    if (g_waitForInit) init_.join();
#endif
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
