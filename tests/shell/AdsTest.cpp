/*
 * Exercises the house advert SDK and the controller built on it, on a headless 1280 by 720 engine
 * whose time moves only when a test runs frames. Results are read in two ways: from the live
 * objects, found by name, and from the engine's event log, whose "ads" entries give the exact
 * order of creates, loads, shows and destroys. ShellFixture's SetUp sets WaitForInitialization to
 * true, so tests about the SDK's own thread turn it off before anything initialises. The two
 * fixture aliases only split the results into an SDK suite and a controller suite.
 */
#include <atomic>
#include <thread>

#include "ShellFixture.h"
#include "platform/services/Dialogs.h"
#include "platform/services/HouseInterstitialAd.h"
#include "platform/ui/BoxCollider.h"
#include "platform/ui/Sprite.h"
#include "shell/AdsController.h"
#include "shell/ShellScenes.h"

namespace {
// An advert controller on its own object, without the rest of the start-up.
AdsController* MakeController(engine::Engine& e) {
    // On return Instance() already gives this controller, but it starts only when a frame runs.
    // Tests can therefore call its methods before the SDK has initialised, or run one frame first
    // to get the normal start.
    engine::Engine::BuildScope scope(e);
    return e.Create("AdsManager")->AddComponent<AdsController>();
}
}  // namespace

using AdsSdk = ShellFixture;

TEST_F(AdsSdk, InitialisationCompletesOnItsOwnThreadAndHandsWorkToTheMainThread) {
    services::HouseAdsSdk::WaitForInitialization(false);
    services::HouseAdsSdk sdk;
    const auto mainThread = std::this_thread::get_id();
    // Atomic because the callback writes it on the SDK's thread while the test reads it on the
    // main one.
    std::atomic<bool> completed{false};
    std::thread::id callbackThread;
    std::thread::id actionThread;
    // Frame counts are not negative, so -1 means that the action has not run yet.
    long long actionFrame = -1;
    sdk.Initialize([&](const services::AdsSdk::InitializationStatus&) {
        callbackThread = std::this_thread::get_id();
        // The callback notes its own thread before queueing the action, so once actionFrame is set
        // callbackThread is filled in too. The action runs inside a frame on the main thread,
        // which is why FramesUntil has to keep running frames and not just sleep.
        sdk.RunOnMainThread([&] {
            actionThread = std::this_thread::get_id();
            actionFrame = world->frameCount();
        });
        completed = true;
    });
    ASSERT_TRUE(FramesUntil([&] { return actionFrame >= 0; }));
    EXPECT_TRUE(completed);
    EXPECT_NE(callbackThread, mainThread);
    EXPECT_EQ(actionThread, mainThread);
}

TEST_F(AdsSdk, GoingAwayBeforeInitialisationEndsCancelsTheCallback) {
    services::HouseAdsSdk::WaitForInitialization(false);
    // Declared outside the inner block so that it outlives the SDK: a callback that came late
    // would still write to a live variable and fail the check.
    std::atomic<bool> called{false};
    {
        services::HouseAdsSdk sdk;
        sdk.Initialize([&](const services::AdsSdk::InitializationStatus&) { called = true; });
    }
    // Waiting twice the initialisation delay gives a late callback time to arrive, so a false flag
    // means cancelled and not merely still pending.
    std::this_thread::sleep_for(std::chrono::milliseconds(services::HouseAdsSdk::INIT_DELAY_MS * 2));
    EXPECT_FALSE(called);
}

TEST_F(AdsSdk, InterstitialLoadsAfterGameTimeOnlyWhenLoadsSucceed) {
    for (bool succeed : {true, false}) {
        services::HouseAdsSdk::LoadsSucceed(succeed);
        services::HouseInterstitialAd ad("unit");
        ad.LoadAd({});
        // The load time is split in two: the first run stops 0.1 s short, and the second adds the
        // last 0.1 s, six frames at 60 a second. Loading too early fails the first check, too late
        // the second.
        RunFor(services::HouseAdsSdk::INTERSTITIAL_LOAD_SECONDS - 0.1);
        EXPECT_FALSE(ad.IsLoaded()) << "still loading";
        RunFor(0.1);
        EXPECT_EQ(ad.IsLoaded(), succeed);
        // A failed load never reports itself loaded later.
        services::HouseAdsSdk::LoadsSucceed(true);
        EXPECT_EQ(ad.IsLoaded(), succeed);
    }
}

using Ads = ShellFixture;

TEST_F(Ads, StartRequestsTheBannerAndTheFirstInterstitialAfterInitialisation) {
    services::HouseAdsSdk::WaitForInitialization(false);
    auto* ads = MakeController(*world);
    EXPECT_EQ(AdsController::Instance(), ads);
    Frames(1);  // started: initialisation runs on the SDK's thread
    EXPECT_EQ(ads->bannerView, nullptr);
    EXPECT_EQ(ads->interstitialAd, nullptr);
    ASSERT_TRUE(FramesUntil([&] { return ads->bannerView != nullptr; }));
    // FramesUntil returns after the frame in which the banner appears, so this also requires the
    // first interstitial to be requested within that frame.
    EXPECT_NE(ads->interstitialAd, nullptr);
    EXPECT_EQ(AdActions(), (std::vector<std::string>{"banner create", "banner load", "interstitial load"}));

    // The banner: the standard size, centred at the top edge of the screen, above everything.
    auto* banner = world->Find("Banner_Ad");
    ASSERT_NE(banner, nullptr);
    auto* sprite = banner->GetComponent<ui::Sprite>();
    auto rect = sprite->ScreenBounds();
    ASSERT_TRUE(rect);
    EXPECT_FLOAT_EQ(rect->top, 0);
    EXPECT_FLOAT_EQ(rect->width, 320);
    EXPECT_FLOAT_EQ(rect->height, 50);
    // Half of the fixture's 1280 pixel width, so a 320 wide banner has its left edge at 480.
    EXPECT_FLOAT_EQ(rect->left + rect->width / 2, 640);
    EXPECT_EQ(sprite->alpha(), 1);
    EXPECT_EQ(Events("ads", "banner load").front()["adUnitId"], AdsController::BannerAdUnitId);

    // Nothing about the child goes with a request: no keywords, no extras, and the adverts'
    // events name only what they did and to which unit.
    const auto request = ads->CreateAdRequest();
    EXPECT_TRUE(request.keywords.empty());
    EXPECT_TRUE(request.extras.empty());
    // The names below are a closed list, so a new field on an "ads" event fails here until it is
    // added on purpose.
    for (const auto& e : Events("ads"))
        for (const auto& [key, value] : e.fields())
            EXPECT_TRUE(key == "kind" || key == "action" || key == "adUnitId" || key == "loaded" || key == "time" ||
                        key == "frame")
                << key << " in an event of " << e["action"].text();
}

TEST_F(Ads, BeforeInitialisationAskingForAnInterstitialStartsALoad) {
    auto* ads = MakeController(*world);  // not started: the SDK has not initialised
    // The question has a side effect: with no interstitial present it answers false and requests
    // one.
    EXPECT_FALSE(ads->IsInterstitialAdLoad());
    ASSERT_NE(ads->interstitialAd, nullptr);
    EXPECT_EQ(AdActions(), (std::vector<std::string>{"interstitial load"}));
    EXPECT_EQ(Events("ads", "interstitial load").front()["adUnitId"], AdsController::InterstitialAdUnitId);
}

TEST_F(Ads, ShowingWhileNothingIsReadyReplacesTheRequestEachTime) {
    services::HouseAdsSdk::LoadsSucceed(false);
    auto* ads = MakeController(*world);
    ads->ShowInterstitialAd();
    auto first = ads->interstitialAd;
    ads->ShowInterstitialAd();
    EXPECT_NE(ads->interstitialAd, first);
    // The first call finds no advert and only loads one. The second finds that one still unloaded,
    // as no frame has run in between, so it destroys it before loading another.
    EXPECT_EQ(AdActions(), (std::vector<std::string>{"interstitial load", "interstitial destroy", "interstitial load"}));
    EXPECT_TRUE(Events("ads", "interstitial show").empty());
}

TEST_F(Ads, BannerOperations) {
    auto* ads = MakeController(*world);
    ads->HideBannerAd();  // nothing to hide
    EXPECT_EQ(ads->bannerView, nullptr);
    ads->ShowBannerAd();  // none yet: creates and loads one
    ASSERT_NE(ads->bannerView, nullptr);
    auto* banner = world->Find("Banner_Ad");
    ASSERT_NE(banner, nullptr);
    ads->HideBannerAd();
    // Hiding only deactivates the object, so the pointer found earlier still serves. Showing it
    // again reactivates the same banner, which is why the events below hold a single create and
    // load.
    EXPECT_FALSE(banner->activeInHierarchy());
    ads->ShowBannerAd();
    EXPECT_TRUE(banner->activeInHierarchy());
    ads->DestroyBannerAd();
    EXPECT_EQ(ads->bannerView, nullptr);
    // The controller drops its view at once, but the object leaves the world only when a frame
    // runs.
    Frames(1);
    EXPECT_EQ(world->Find("Banner_Ad"), nullptr);
    EXPECT_EQ(AdActions(), (std::vector<std::string>{"banner create", "banner load", "banner hide", "banner show",
                                                     "banner destroy"}));
}

TEST_F(Ads, AFailedBannerStaysAnEmptyStrip) {
    services::HouseAdsSdk::LoadsSucceed(false);
    auto* ads = MakeController(*world);
    ads->RequestBannerAd();
    auto* sprite = world->Find("Banner_Ad")->GetComponent<ui::Sprite>();
    // No frame has run since the request: a banner's load is settled at once, whereas an
    // interstitial's takes game time.
    EXPECT_EQ(sprite->alpha(), 0);
    EXPECT_EQ(Events("ads", "banner load").front()["loaded"], false);
}

TEST_F(Ads, AShownInterstitialCoversTheScreenUntilItsCloseButtonIsTapped) {
    Open("PlayScene");
    Frames(2);
    // The first interstitial is requested during the two frames above, so a full load time from
    // here is enough.
    RunFor(services::HouseAdsSdk::INTERSTITIAL_LOAD_SECONDS);
    auto* ads = AdsController::Instance();
    ASSERT_TRUE(ads->IsInterstitialAdLoad());
    ads->ShowInterstitialAd();
    auto cover = ColliderRect("Interstitial_Ad");
    ASSERT_TRUE(cover);
    EXPECT_FLOAT_EQ(cover->width, 1280);
    EXPECT_FLOAT_EQ(cover->height, 720);
    // A tap anywhere else does not close it; the close button does.
    TapAt(640, 400);
    EXPECT_NE(world->Find("Interstitial_Ad"), nullptr);
    ASSERT_TRUE(TapObject("Interstitial_Close"));
    // TapObject runs one frame for the press and one for the release, and the advert must be gone
    // by the end of them.
    EXPECT_EQ(world->Find("Interstitial_Ad"), nullptr);
    EXPECT_EQ(Events("ads", "interstitial show").size(), 1u);
    EXPECT_EQ(Events("ads", "interstitial close").size(), 1u);
    EXPECT_FALSE(ads->IsInterstitialAdLoad()) << "a shown advert is used up";
}

// A screen that turns or changes size while an overlay is open: the shade still covers every
// edge, and the way out (the close button, the dialog's answers) stays whole on the screen.
TEST_F(Ads, OpenOverlaysFollowTheScreenAsItTurns) {
    Open("PlayScene");
    Frames(2);
    RunFor(services::HouseAdsSdk::INTERSTITIAL_LOAD_SECONDS);
    // A failed ASSERT_TRUE leaves only this lambda, so the loop still goes on to the next object
    // or size. The far edges get half a pixel of slack for rounding; the near ones get none.
    const auto onScreen = [&](const std::string& name, int w, int h) {
        const auto r = ColliderRect(name);
        ASSERT_TRUE(r) << name;
        EXPECT_GE(r->left, 0) << name;
        EXPECT_GE(r->top, 0) << name;
        EXPECT_LE(r->left + r->width, static_cast<float>(w) + 0.5f) << name;
        EXPECT_LE(r->top + r->height, static_cast<float>(h) + 0.5f) << name;
    };
    // Checks position and size within half a pixel either way, so a shade that is too large fails
    // as well as one that leaves a gap.
    const auto covers = [&](const std::string& name, int w, int h) {
        const auto r = ColliderRect(name);
        ASSERT_TRUE(r) << name;
        EXPECT_NEAR(r->left, 0, 0.5f) << name;
        EXPECT_NEAR(r->top, 0, 0.5f) << name;
        EXPECT_NEAR(r->width, static_cast<float>(w), 0.5f) << name;
        EXPECT_NEAR(r->height, static_cast<float>(h), 0.5f) << name;
    };
    // A smaller landscape, a portrait and a wide screen, all different from the 1280 by 720 start.
    // The last stays in force after each loop, so the taps that follow are made at 1920 by 720.
    const std::pair<int, int> sizes[] = {{800, 600}, {540, 960}, {1920, 720}};

    auto* ads = AdsController::Instance();
    ASSERT_TRUE(ads->IsInterstitialAdLoad());
    ads->ShowInterstitialAd();
    for (auto [w, h] : sizes) {
        SCOPED_TRACE("advert at " + std::to_string(w) + "x" + std::to_string(h));
        backend->SetSize(w, h);
        Frames(1);
        covers("Interstitial_Ad", w, h);
        onScreen("Interstitial_Close", w, h);
    }
    ASSERT_TRUE(TapObject("Interstitial_Close"));
    EXPECT_EQ(world->Find("Interstitial_Ad"), nullptr);

    Open("ModeScene");
    Frames(1);
    int chosen = -1;
    ASSERT_TRUE(services::Dialogs::Ask("Quit", "Do you want to quit the game?", {"Yes", "No"},
                                       [&](int i) { chosen = i; }, ShellScenes::UI_LAYER));
    for (auto [w, h] : sizes) {
        SCOPED_TRACE("dialog at " + std::to_string(w) + "x" + std::to_string(h));
        backend->SetSize(w, h);
        Frames(1);
        covers("Shade", w, h);
        onScreen("DialogYesButton", w, h);
        onScreen("DialogNoButton", w, h);
    }
    ASSERT_TRUE(TapObject("DialogNoButton"));
    // The answer is the index in the list given to Ask: "Yes" is 0 and "No" is 1.
    EXPECT_EQ(chosen, 1);
}

TEST_F(Ads, HeadlessInterstitialClosesItselfAfterOneSecond) {
    services::HouseAdsSdk::UseHeadlessSettings();
    Open("PlayScene");
    Frames(2);
    RunFor(services::HouseAdsSdk::INTERSTITIAL_LOAD_SECONDS);
    AdsController::Instance()->ShowInterstitialAd();
    ASSERT_NE(world->Find("Interstitial_Ad"), nullptr);
    const double shownAt = world->time();
    // At 60 frames a second this is 57 frames, and the 0.1 s below adds 6 more. The two checks
    // thus fall at 0.95 s and 1.05 s, either side of the one second close.
    RunFor(0.95);
    EXPECT_NE(world->Find("Interstitial_Ad"), nullptr);
    RunFor(0.1);
    EXPECT_EQ(world->Find("Interstitial_Ad"), nullptr);
    auto closed = Events("ads", "interstitial close");
    ASSERT_EQ(closed.size(), 1u);
    // Closing can happen only on a frame, so the time may be off by up to one frame; 1e-9 absorbs
    // rounding.
    EXPECT_NEAR(closed[0]["time"].number() - shownAt, 1.0, 1.0 / 60 + 1e-9);
}

TEST_F(Ads, TeardownDestroysTheInterstitialThenTheBanner) {
    auto* ads = MakeController(*world);
    ads->RequestBannerAd();
    ads->RequestAndLoadInterstitialAd();
    // Marks the end of the log so far, so that the creates and loads above stay out of the
    // comparison.
    const size_t before = world->events().size();
    world->Destroy(ads->gameObject());
    Frames(2);  // the banner object goes one frame after its controller
    EXPECT_EQ(AdActions(before), (std::vector<std::string>{"interstitial destroy", "banner destroy"}));
    EXPECT_EQ(AdsController::Instance(), nullptr);
    EXPECT_EQ(world->Find("Banner_Ad"), nullptr);
}

TEST_F(Ads, TheEngineMayEndWhileInitialisationIsUnderWay) {
    services::HouseAdsSdk::WaitForInitialization(false);
    MakeController(*world);
    Frames(1);  // initialising on the SDK's thread
    world.reset();
    // Time for the SDK's thread to finish with no engine alive. The frames run after Launch would
    // then deliver anything left over, and it would show in the new engine's log.
    std::this_thread::sleep_for(std::chrono::milliseconds(services::HouseAdsSdk::INIT_DELAY_MS * 2));
    Launch();  // nothing from the old run arrives in the new one
    Frames(2);
    EXPECT_TRUE(world->events().empty());
}
