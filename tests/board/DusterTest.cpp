/*
 * Drives the slate's wipe through real taps and frames, then checks the adverts that those wipes
 * pace. A tap on ReplayButton drops the recordings at once, while the old lines stay on the slate
 * until the duster has run its course 1.2 s later; several tests work inside that gap, drawing or
 * starting a loop. Times are measured from the engine time read right after the tap. The advert
 * tests repeat whole wipes and read the outcome from the engine's event log, so each wipe must
 * have something drawn to wipe.
 */
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "BoardFixture.h"
#include "platform/services/HouseAdsSdk.h"
#include "platform/ui/Tween.h"
#include "platform/ui/Widget.h"
#include "shell/AdsController.h"

class Duster : public BoardFixture {
protected:
    // The end point of the tween now running, so it changes as soon as a new leg starts, before
    // the duster has moved.
    engine::Vec3 DusterTarget() { return Part<ui::TweenPosition>(Object("MovingDuster")).to; }
    float OverlayAlpha() { return Part<ui::Widget>(Object("BlackDusterBg")).alpha(); }
};

TEST_F(Duster, WipeTimeline) {
    Stroke(3);
    Stroke(4, 60);
    auto& canvas = Canvas();
    // Handles taken before the tap, so the test can later tell whether the line objects themselves
    // are gone, not just the canvas's list of them.
    std::vector<engine::ObjectHandle> strokes = canvas.strokeObjects();
    ASSERT_EQ(strokes.size(), 2u);

    const int sounds = TapSounds();
    Tap("ReplayButton");
    const double t0 = engine->time();
    EXPECT_EQ(TapSounds(), sounds + 1);
    // The recordings go at once; the strokes stay until the duster has passed.
    EXPECT_TRUE(canvas.strokePoints().empty());
    EXPECT_TRUE(canvas.strokeColours().empty());
    EXPECT_TRUE(canvas.strokeWidths().empty());
    EXPECT_TRUE(SideButtonsHidden());
    EXPECT_TRUE(Active("MovingDuster"));
    EXPECT_EQ(Object("MovingDuster")->localPosition(), (engine::Vec3{454, 137, 0}));
    EXPECT_EQ(DusterTarget(), (engine::Vec3{80, -254, 0}));
    EXPECT_TRUE(Active("BlackDusterBg"));
    EXPECT_EQ(OverlayAlpha(), 0.0f);
    Frames(1);
    EXPECT_FALSE(Active("PlayButton"));

    // Each entry is the moment one leg ends and the target the next leg then takes. At 0.3 s the
    // duster must stand at {80, -254} and already be heading for {0, 150}.
    struct Leg {
        double at;
        engine::Vec3 to;
    } legs[] = {{0.3, {0, 150, 0}}, {0.6, {-427, -270, 0}}, {0.9, {-338, 123, 0}}};
    float alpha = 0;
    engine::Vec3 reached{80, -254, 0};
    for (const auto& leg : legs) {
        RunTo(t0 + leg.at - 0.02);
        // The tolerance picks out the first leg only: just before 0.3 s the counter is still 0,
        // while before 0.6 s and 0.9 s it is already 1.
        EXPECT_EQ(Settings::get().iAdShowCounter, leg.at < 0.3 + 1e-9 ? 0 : 1) << leg.at;
        RunTo(t0 + leg.at);
        const auto at = Object("MovingDuster")->localPosition();
        EXPECT_NEAR(at.x, reached.x, 0.01) << "each leg ends on its target at " << leg.at;
        EXPECT_NEAR(at.y, reached.y, 0.01) << leg.at;
        reached = leg.to;
        EXPECT_EQ(DusterTarget(), leg.to) << leg.at;
        EXPECT_EQ(Part<ui::TweenPosition>(Object("MovingDuster")).duration(), 0.3);
        EXPECT_EQ(Settings::get().iAdShowCounter, 1) << "the advert step runs at 0.3 s";
        // The overlay fades in (ease-out over 2 s) and never gets there.
        EXPECT_GT(OverlayAlpha(), alpha);
        EXPECT_LT(OverlayAlpha(), 1.0f);
        alpha = OverlayAlpha();
        for (const auto& s : strokes) EXPECT_NE(s.get(), nullptr) << leg.at;
    }
    // Four legs of 0.3 s end at 1.2 s; just before that nothing has been cleared yet.
    RunTo(t0 + 1.2 - 0.02);
    EXPECT_TRUE(Active("MovingDuster"));
    EXPECT_EQ(canvas.strokeObjects().size(), 2u);
    RunTo(t0 + 1.2);
    EXPECT_FALSE(Active("MovingDuster"));
    EXPECT_FALSE(Active("BlackDusterBg"));
    EXPECT_EQ(OverlayAlpha(), 0.0f);
    EXPECT_TRUE(canvas.strokeObjects().empty());
    for (const auto& s : strokes) EXPECT_EQ(s.get(), nullptr);
    EXPECT_TRUE(SideButtonsShown());
    // The 2 s fade was cut at 1.2 s, so a tween left running would raise the alpha again within
    // these frames.
    Frames(3);
    EXPECT_EQ(OverlayAlpha(), 0.0f) << "the cut-off fade goes on no further";

    // With nothing on the slate the wipe only sounds.
    Tap("ReplayButton");
    EXPECT_FALSE(Active("MovingDuster"));
    EXPECT_TRUE(SideButtonsShown());
    // The counter keeps its 1 from the real wipe: wiping an empty slate does not count towards an
    // advert.
    EXPECT_EQ(Settings::get().iAdShowCounter, 1);
}

TEST_F(Duster, StrokesDrawnDuringTheWipeStaySeenAndRecordedAndPlayBackAfterIt) {
    Stroke(3);
    auto& canvas = Canvas();
    Tap("ReplayButton");
    const double t0 = engine->time();
    Stroke(5, -80);
    // The new stroke must be finished while the duster is still moving, or the checks below would
    // prove nothing about drawing during a wipe.
    ASSERT_LT(engine->time(), t0 + 1.2);
    ASSERT_EQ(canvas.strokePoints().size(), 1u);
    // Two lines but one recording: the old 3-point line is still seen though its recording is
    // gone. The point counts, 3 and 5, tell the two strokes apart from here on.
    EXPECT_EQ(canvas.strokeObjects().size(), 2u);
    Frames(1);
    EXPECT_TRUE(Active("PlayButton")) << "what is drawn under the duster can be played";

    RunTo(t0 + 1.2);
    ASSERT_EQ(canvas.strokeObjects().size(), 1u) << "only what was there when the wipe began is wiped";
    EXPECT_EQ(Line(canvas.strokeObjects()[0]).positionCount(), 5);
    ASSERT_EQ(canvas.strokePoints().size(), 1u);
    EXPECT_EQ(canvas.strokePoints()[0].size(), 5u);
    Frames(1);
    EXPECT_TRUE(Active("PlayButton"));

    Tap("PlayButton");
    EXPECT_TRUE(canvas.playing());
    RunUntil([&] { return !canvas.playing(); }, 3, "the end of the pass");
    ASSERT_EQ(canvas.strokeObjects().size(), 1u);
    EXPECT_EQ(Line(canvas.strokeObjects()[0]).positionCount(), 5);
}

// The wiped strokes never come back: not in the loop's passes, not after the duster, not at the
// next start; the stroke drawn under the duster plays in every pass and stays.
TEST_F(Duster, ALoopStartedDuringTheWipeBringsNoWipedStrokeBack) {
    Stroke(3);
    auto& canvas = Canvas();
    // Copied before the tap, which empties the recordings. The first point serves as the wiped
    // stroke's mark when the lines on the slate are searched below.
    const engine::Vec3 wipedStart = canvas.strokePoints()[0][0];
    Tap("ReplayButton");
    const double t0 = engine->time();
    Stroke(5, -80);
    Tap("PlayInLoopButton");
    EXPECT_TRUE(canvas.playing());
    EXPECT_TRUE(canvas.looping());
    EXPECT_EQ(LoopLabel(), "Loop ON");
    Frames(1);
    EXPECT_TRUE(canvas.strokeObjects().empty()) << "the loop clears the slate at once";

    bool drawnAfterTheDuster = false, sidesHiddenAfterIt = false;
    size_t mostOnSlate = 0;
    // Seconds after the tap when the wiped stroke was first seen again; -1 means not seen.
    double wipedBackAt = -1;
    while (engine->time() < t0 + 4) {
        Frames(1);
        size_t live = 0;
        for (const auto& s : canvas.strokeObjects()) {
            // A handle in the list may point to a line already destroyed, which must be neither
            // counted nor read.
            if (!s.get()) continue;
            ++live;
            const auto& line = Line(s);
            // A line may not have a point yet, so the count is checked before its first point is
            // read.
            if (line.positionCount() > 0 && line.positions()[0] == wipedStart && wipedBackAt < 0)
                wipedBackAt = engine->time() - t0;
            drawnAfterTheDuster = drawnAfterTheDuster || (!canvas.wiping() && Line(s).positionCount() == 5);
        }
        mostOnSlate = std::max(mostOnSlate, live);
        // Looks from 1.25 s on, leaving 0.05 s after the duster's end for the side buttons to be
        // back.
        sidesHiddenAfterIt = sidesHiddenAfterIt || (engine->time() > t0 + 1.25 && !SideButtonsShown());
    }
    EXPECT_EQ(wipedBackAt, -1) << "the wiped stroke came back";
    EXPECT_EQ(mostOnSlate, 1u);
    EXPECT_TRUE(drawnAfterTheDuster);
    EXPECT_FALSE(sidesHiddenAfterIt) << "the loop leaves them shown once the duster has passed";

    // The second tap ends the looping but not the pass under way, so the test waits for playing to
    // stop by itself.
    Tap("PlayInLoopButton");
    RunUntil([&] { return !canvas.playing(); }, 3, "the last pass's end");
    ASSERT_EQ(canvas.strokeObjects().size(), 1u);
    EXPECT_EQ(Line(canvas.strokeObjects()[0]).positionCount(), 5);
    EXPECT_TRUE(SideButtonsShown());

    Launch();
    ASSERT_EQ(Canvas().strokePoints().size(), 1u);
    EXPECT_EQ(Canvas().strokePoints()[0].size(), 5u);
}

// Interstitials paced by real wipes, with the house adverts of the shell.
class DusterAdverts : public BoardFixture {
protected:
    // The advert settings are shared by all tests, so they are reset and set before the base SetUp
    // runs, and reset again after its TearDown. Shown adverts close after 0.2 s, well before the
    // next wipe.
    void SetUp() override {
        services::HouseAdsSdk::ResetSettings();
        services::HouseAdsSdk::WaitForInitialization(true);
        services::HouseAdsSdk::CloseShownAfter(0.2);
        BoardFixture::SetUp();
    }
    void TearDown() override {
        BoardFixture::TearDown();
        services::HouseAdsSdk::ResetSettings();
    }
    // Counts over the whole event log, so callers compare with a count taken earlier to see what
    // one step added.
    int Ads(const std::string& action) const {
        int n = 0;
        for (const auto& e : engine->events())
            if (e["kind"] == "ads" && e["action"] == action) ++n;
        return n;
    }
    int Shown() const { return Ads("interstitial show"); }
    // Wipes `count` times and returns the wipes that showed an interstitial; `ready` says
    // whether adverts finish loading during a given wipe.
    std::vector<int> Wipes(int first, int last, const std::function<bool(int)>& ready) {
        std::vector<int> showed;
        for (int w = first; w <= last; ++w) {
            services::HouseAdsSdk::LoadsSucceed(ready(w));
            // An empty slate would make the tap only sound, and the wipe would not count.
            Stroke(2);
            const int before = Shown();
            Tap("ReplayButton");
            const double t0 = engine->time();
            // Runs past the 1.2 s wipe, so the next one starts on a cleared slate with its buttons
            // back.
            RunTo(t0 + 1.5);
            if (Shown() > before) showed.push_back(w);
        }
        return showed;
    }
};

TEST_F(DusterAdverts, InterstitialsFollowTheWipes) {
    ASSERT_NE(AdsController::Instance(), nullptr);
    auto always = [](int) { return true; };
    // The first interstitial has loaded; the first wipe still asks for a fresh one.
    RunTo(2.0);
    ASSERT_TRUE(AdsController::Instance()->IsInterstitialAdLoad());
    const int loads = Ads("interstitial load");
    EXPECT_TRUE(Wipes(1, 1, always).empty());
    EXPECT_EQ(Ads("interstitial load"), loads + 1);
    EXPECT_EQ(Ads("interstitial destroy"), 1);
    // The gap grows by one after each advert: 3, then 4, 5 and 6 wipes, giving 3, 7, 12 and 18.
    // Wipe 19 is the first since the last advert, hence the counter of 1 below.
    EXPECT_EQ(Wipes(2, 19, always), (std::vector<int>{3, 7, 12, 18}));
    EXPECT_EQ(Settings::get().iAdCount, 4);
    EXPECT_EQ(Settings::get().iAdShowCounter, 1);
}

// Loads fail up to wipe 3, so the advert due there is missed and comes at 6, the next multiple of
// 3. Only a shown advert lengthens the gap, so the following one comes 4 wipes later, at 10.
TEST_F(DusterAdverts, AnAdvertNotReadyWhenDueComesAtTheNextMultiple) {
    EXPECT_EQ(Wipes(1, 11, [](int w) { return w > 3; }), (std::vector<int>{6, 10}));
}

TEST_F(DusterAdverts, AShownInterstitialTakesEveryTouchAndTheBackKeyClosesIt) {
    // Without a closing time the advert stays up until the back key, past the end of the wipe that
    // showed it.
    services::HouseAdsSdk::CloseShownAfter(std::nullopt);
    RunTo(2.0);
    ASSERT_EQ(Wipes(1, 3, [](int) { return true; }), (std::vector<int>{3}));
    ASSERT_TRUE(Active("Interstitial_Ad"));
    auto& canvas = Canvas();
    const int sounds = TapSounds();
    Stroke(5);
    EXPECT_TRUE(canvas.strokePoints().empty()) << "a drag across the advert draws nothing";
    Tap("UndoButton");
    EXPECT_EQ(TapSounds(), sounds) << "nor presses a button under it";

    // A touch that began on the advert draws nothing after the advert has gone.
    Down(Screen(-300, 0));
    BackKey();
    EXPECT_EQ(Ads("interstitial close"), 1);
    EXPECT_EQ(Events("dialog"), 0) << "back closes the advert and asks nothing";
    Move(Screen(-200, 0));
    Move(Screen(-100, 0));
    Up(Screen(-100, 0));
    EXPECT_TRUE(canvas.strokePoints().empty());
    EXPECT_FALSE(canvas.drawing());

    Stroke(5);
    EXPECT_EQ(canvas.strokePoints().size(), 1u) << "the next touch draws";
}

TEST_F(DusterAdverts, TheBannerTakesTheTouchesThatLandOnIt) {
    // Waits until the banner is really visible, not merely active; it may not exist at first, so
    // the pointer is checked before use.
    RunUntil([&] {
        auto* b = engine->Find("Banner_Ad");
        return b && b->activeInHierarchy() && Part<ui::Widget>(b).alpha() > 0;
    }, 5, "the banner");
    const auto banner = Part<ui::Widget>(Object("Banner_Ad")).ScreenBounds();
    ASSERT_TRUE(banner);
    const float y = banner->top + banner->height / 2;
    // Both drags run at the banner's mid-height in four equal moves, so only their horizontal
    // place decides who gets the touch.
    auto drag = [&](float x0, float x1) {
        Down({x0, y});
        for (int i = 1; i <= 4; ++i) Move({x0 + (x1 - x0) * static_cast<float>(i) / 4, y});
        Up({x1, y});
    };
    drag(banner->left + 10, banner->left + banner->width - 10);
    EXPECT_TRUE(Canvas().strokePoints().empty());
    // The same height beside the banner is slate.
    drag(banner->left - 300, banner->left - 60);
    EXPECT_EQ(Canvas().strokePoints().size(), 1u);
}
