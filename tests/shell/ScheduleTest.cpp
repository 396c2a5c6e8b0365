#include "ShellFixture.h"
#include "shell/AdsController.h"
#include "shell/InterstitialSchedule.h"

namespace {
constexpr double kWipeSeconds = 1.2;  // one duster pass
}

// The advert step driven as the duster drives it, on a running app whose shown adverts close
// by themselves.
class Schedule : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        services::HouseAdsSdk::CloseShownAfter(1.0);
        Open("PlayScene");
        Frames(2);  // initialised: the banner and the first interstitial are requested
        RunFor(services::HouseAdsSdk::INTERSTITIAL_LOAD_SECONDS);
    }

    // Wipes `from` to `to`; the wipes on which an interstitial was shown.
    std::vector<int> Wipes(int from, int to) {
        std::vector<int> shown;
        for (int wipe = from; wipe <= to; ++wipe) {
            const size_t before = Events("ads", "interstitial show").size();
            InterstitialSchedule::AdvertStep();
            if (Events("ads", "interstitial show").size() > before) shown.push_back(wipe);
            RunFor(kWipeSeconds);
        }
        return shown;
    }
};

TEST_F(Schedule, WithAdvertsAlwaysReadyTheGapsGrowByOne) {
    EXPECT_EQ(Wipes(1, 20), (std::vector<int>{3, 7, 12, 18}));
    EXPECT_EQ(Settings::get().iAdCount, 4);
    EXPECT_EQ(Settings::get().iAdShowCounter, 2);
}

TEST_F(Schedule, AnAdvertNotReadyWhenDueComesAtTheNextMultipleOfTheSameGap) {
    services::HouseAdsSdk::LoadsSucceed(false);
    EXPECT_TRUE(Wipes(1, 2).empty());
    const size_t before = world->events().size();
    EXPECT_TRUE(Wipes(3, 3).empty());
    // Due but not ready: asked twice, each ask starting a fresh load; the count goes on.
    EXPECT_EQ(AdActions(before), (std::vector<std::string>{"interstitial destroy", "interstitial load",
                                                           "interstitial destroy", "interstitial load"}));
    EXPECT_EQ(Settings::get().iAdShowCounter, 3);
    EXPECT_EQ(Settings::get().iAdCount, 0);

    services::HouseAdsSdk::LoadsSucceed(true);
    EXPECT_EQ(Wipes(4, 15), (std::vector<int>{6, 10, 15}));
}

TEST_F(Schedule, TheFirstWipeOfEachGapStartsAFreshLoad) {
    // Loaded or not, the first wipe after launch leaves a new interstitial loading.
    for (bool ready : {true, false}) {
        SCOPED_TRACE(ready ? "advert loaded" : "no advert loaded");
        services::HouseAdsSdk::LoadsSucceed(ready);
        Settings::get().iAdShowCounter = 0;
        auto* ads = AdsController::Instance();
        RunFor(services::HouseAdsSdk::INTERSTITIAL_LOAD_SECONDS);
        auto old = ads->interstitialAd;
        const size_t before = world->events().size();
        Wipes(1, 1);
        EXPECT_NE(ads->interstitialAd, old);
        EXPECT_EQ(AdActions(before), (std::vector<std::string>{"interstitial destroy", "interstitial load"}));
    }
}

TEST_F(Schedule, WipesCountWithoutAnAdvertController) {
    world->Destroy(world->Find("AdsManager"));
    Frames(1);
    ASSERT_EQ(AdsController::Instance(), nullptr);
    for (int i = 0; i < 4; ++i) InterstitialSchedule::AdvertStep();
    EXPECT_EQ(Settings::get().iAdShowCounter, 4);
    EXPECT_EQ(Settings::get().iAdCount, 0);
}
