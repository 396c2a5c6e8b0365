/*
 * Drives the mode menu by taps and checks how it slides, which notebook page each entry lays down,
 * how the pages zoom and how the two outside links wait behind a sum for grown-ups. The menu's
 * slide and its guard against double taps run on engine time, so the tests step the engine with
 * RunTo and Frames before they look again. Opened links are read back from the engine's event list
 * and not followed. The menu state, the page objects and the Settings flag are compared after each
 * step.
 */
#include <set>
#include <string>
#include <vector>

#include "../board/BoardFixture.h"
#include "platform/ui/Tween.h"
#include "menu/ShareLinks.h"
#include "shell/BuildSettings.h"
#include "shell/ParentalGate.h"

class ModeMenu : public BoardFixture {
protected:
    bool ColliderOn(const std::string& name) const { return Part<ui::BoxCollider>(Object(name)).enabled(); }
    float BgX() const { return Object("Bg")->localPosition().x; }
    engine::Vec3 PageScale(const char* page) const { return Object(page)->localScale(); }
    void Open() {
        Tap("OpenButton");
        // The opening slide and the tap guard both last 0.3 seconds. Waiting them out leaves the
        // menu at rest, with its colliders on again for the next tap.
        RunTo(engine->time() + 0.3);
        ASSERT_TRUE(Menu().isOpen);
    }
    // Gives the links among the engine's events in the order they were opened. The list reaches
    // back past the latest tap, so a test that wants one new link compares the size before and
    // after.
    std::vector<std::string> Urls() const {
        std::vector<std::string> out;
        for (const auto& e : engine->events())
            if (e["kind"] == "url") out.push_back(e["url"].text());
        return out;
    }
};

TEST_F(ModeMenu, StartsClosedWithThePagesAtTheStartZoom) {
    auto& menu = Menu();
    EXPECT_FALSE(menu.isOpen);
    EXPECT_EQ(menu.fCurrentZoom, 1.8f);
    for (const char* hidden : {"OverLayBg", "ZoomWidget", "White_Page", "English_NB", "Hindi_NB", "Math_NB"})
        EXPECT_FALSE(Active(hidden)) << hidden;
    for (const char* page : {"English_NB", "Hindi_NB", "Math_NB"})
        EXPECT_EQ(PageScale(page), (engine::Vec3{1.8f, 1.8f, 1})) << page;
    EXPECT_EQ(BgX(), GameModeScript::CLOSED_X);
}

TEST_F(ModeMenu, TheTabSlidesTheMenuAndIgnoresTapsForAFewTenths) {
    auto& menu = Menu();
    int sounds = TapSounds();
    Tap("OpenButton");
    const double t0 = engine->time();
    EXPECT_TRUE(menu.isOpen);
    EXPECT_TRUE(Settings::get().isPauseScreenOpen);
    EXPECT_TRUE(Active("OverLayBg"));
    // An x scale of -1 mirrors the button while the menu is open, and closing sets it back to 1.
    EXPECT_EQ(Object("OpenButton")->localScale(), (engine::Vec3{-1, 1, 1}));
    EXPECT_EQ(TapSounds(), sounds + 1);
    // The guard works by switching off the colliders of the button and the overlay. A tap then
    // hits neither, which is why the second tap below makes no sound either.
    EXPECT_FALSE(ColliderOn("OpenButton"));
    EXPECT_FALSE(ColliderOn("OverLayBg"));
    auto& slide = Part<ui::TweenPosition>(Object("Bg"));
    EXPECT_EQ(slide.to, (engine::Vec3{GameModeScript::OPEN_X, 0, 0}));
    EXPECT_EQ(slide.duration(), 0.3);
    EXPECT_EQ(slide.curve(), ui::Curve::EaseInOut);

    // A second tap inside the guard does nothing, not even sound: the menu ends open.
    sounds = TapSounds();
    Tap("OpenButton");
    Tap("OverLayBg");
    EXPECT_TRUE(menu.isOpen);
    EXPECT_EQ(TapSounds(), sounds);
    // Just short of the full 0.3 seconds the guard must still hold. Together with the next check
    // this pins the moment the colliders return.
    RunTo(t0 + 0.3 - 0.02);
    EXPECT_FALSE(ColliderOn("OpenButton"));
    RunTo(t0 + 0.3);
    EXPECT_TRUE(ColliderOn("OpenButton"));
    EXPECT_TRUE(ColliderOn("OverLayBg"));
    EXPECT_EQ(BgX(), GameModeScript::OPEN_X);

    // While open the slate draws nothing; the overlay over it takes the press, and the
    // release on it closes the menu. The close slide is quicker but the guard is the same.
    Down(Screen(-300, 0));
    Move(Screen(-280, 10));
    Move(Screen(-260, 20));
    EXPECT_TRUE(Canvas().strokeObjects().empty());
    EXPECT_TRUE(menu.isOpen);
    Up(Screen(-260, 20));
    const double t1 = engine->time();
    EXPECT_TRUE(Canvas().strokePoints().empty());
    EXPECT_FALSE(menu.isOpen);
    EXPECT_FALSE(Settings::get().isPauseScreenOpen);
    EXPECT_FALSE(Active("OverLayBg"));
    EXPECT_EQ(Object("OpenButton")->localScale(), (engine::Vec3{1, 1, 1}));
    EXPECT_EQ(Part<ui::TweenPosition>(Object("Bg")).duration(), 0.2);
    RunTo(t1 + 0.2);
    EXPECT_EQ(BgX(), GameModeScript::CLOSED_X);
    // The closing slide ends after 0.2 seconds but the guard runs for 0.3, so for the last tenth
    // the menu rests in place and still ignores the button.
    EXPECT_FALSE(ColliderOn("OpenButton"));
    RunTo(t1 + 0.3);
    EXPECT_TRUE(ColliderOn("OpenButton"));
    EXPECT_TRUE(ColliderOn("OverLayBg")) << "enabled whether or not the overlay is shown";
    // With the menu shut the slate draws again, and this stroke is the first one recorded.
    Stroke(3);
    EXPECT_EQ(Canvas().strokePoints().size(), 1u);
}

TEST_F(ModeMenu, EachEntryLaysItsPageAndClosesTheMenu) {
    struct Case {
        const char* entry;
        // The last flag stands for both the white page and the zoom buttons, which come and go
        // together. The bare chalk slate has neither.
        bool english, hindi, math, page;
    } cases[] = {
        {"MathButton", false, false, true, true},
        {"EnglishButton", true, false, false, true},
        {"HindiButton", false, true, false, true},
        {"ChalkslateButton", false, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        Open();
        const int sounds = TapSounds();
        Tap(c.entry);
        EXPECT_EQ(TapSounds(), sounds + 1);
        EXPECT_FALSE(Menu().isOpen);
        EXPECT_FALSE(Settings::get().isPauseScreenOpen);
        EXPECT_EQ(Active("English_NB"), c.english);
        EXPECT_EQ(Active("Hindi_NB"), c.hindi);
        EXPECT_EQ(Active("Math_NB"), c.math);
        EXPECT_EQ(Active("ZoomWidget"), c.page);
        EXPECT_EQ(Active("White_Page"), c.page);
        // The next pass taps OpenButton, whose collider is off until the guard has run out.
        // Without this wait that tap would be lost and the menu would stay shut.
        RunTo(engine->time() + 0.3);
    }
}

TEST_F(ModeMenu, AnEntryTappedDuringTheCloseSlideStillApplies) {
    Open();
    Tap("EnglishButton");
    ASSERT_FALSE(Menu().isOpen);
    // Two frames are enough to start the 0.2 second slide but not to finish it. The asserts below
    // make sure the menu really is between its two ends before the second entry is tapped.
    Frames(2);
    const float x = BgX();
    ASSERT_GT(x, GameModeScript::OPEN_X);
    ASSERT_LT(x, GameModeScript::CLOSED_X);
    Tap("HindiButton");
    EXPECT_TRUE(Active("Hindi_NB"));
    EXPECT_FALSE(Active("English_NB"));
    EXPECT_FALSE(Menu().isOpen);
    // The second tap changes the page but must not turn the slide round or slow it: it still heads
    // for the closed position and lasts 0.2 seconds.
    auto& slide = Part<ui::TweenPosition>(Object("Bg"));
    EXPECT_EQ(slide.to.x, GameModeScript::CLOSED_X);
    EXPECT_EQ(slide.duration(), 0.2);
    RunTo(engine->time() + 0.2);
    EXPECT_EQ(BgX(), GameModeScript::CLOSED_X);
}

TEST_F(ModeMenu, ZoomStepsInSinglePrecisionUntilItPassesItsBounds) {
    struct Case {
        const char* button;
        float step;
        int taps;       // taps that change the zoom
        float reaches;  // about where it stops
    } cases[] = {
        {"ZoomInButton", -0.1f, 6, 1.2f},
        {"ZoomOutButton", 0.1f, 15, 3.3f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        // Stepping back through the other button is not exact in floats: start afresh.
        Launch();
        Open();
        Tap("MathButton");
        RunTo(engine->time() + 0.3);
        float expected = 1.8f;
        const int sounds = TapSounds();
        // Two taps more than the zoom can use are made, and they must leave the value where it
        // stopped.
        for (int i = 1; i <= c.taps + 2; ++i) {
            Tap(c.button);
            // The expected value is built by the same repeated float additions as the menu's, so
            // it can be compared exactly. Working out 1.8 plus a multiple of 0.1 in one go could
            // round differently.
            if (i <= c.taps) expected = expected + c.step;
            EXPECT_EQ(Menu().fCurrentZoom, expected) << "tap " << i;
            // All three pages, shown or not.
            for (const char* page : {"English_NB", "Hindi_NB", "Math_NB"})
                EXPECT_EQ(PageScale(page), (engine::Vec3{expected, expected, 1})) << page << " tap " << i;
        }
        EXPECT_NEAR(Menu().fCurrentZoom, c.reaches, 1e-5f);
        EXPECT_EQ(TapSounds(), sounds) << "the zoom buttons are silent";
    }

    // The fourteenth zoom-out tap still leaves the value just below the bound.
    float z = 1.8f;
    // In exact arithmetic 14 steps of 0.1 from 1.8 give 3.2, but the rounding of each float sum
    // leaves the result slightly under it. That is why a fifteenth tap still counts and the zoom
    // ends near 3.3.
    for (int i = 0; i < 14; ++i) z = z + 0.1f;
    EXPECT_LT(z, 3.2f);
}

TEST_F(ModeMenu, TheBareSlateKeepsTheZoomForTheNextPage) {
    Open();
    Tap("EnglishButton");
    RunTo(engine->time() + 0.3);
    Tap("ZoomOutButton");
    // The value is taken after one step out and must outlast the bare slate, whose zoom buttons
    // are hidden, and then apply to a different page.
    const float zoom = Menu().fCurrentZoom;
    Open();
    Tap("ChalkslateButton");
    EXPECT_FALSE(Active("ZoomWidget"));
    RunTo(engine->time() + 0.3);
    Open();
    Tap("HindiButton");
    EXPECT_TRUE(Active("ZoomWidget"));
    EXPECT_EQ(Menu().fCurrentZoom, zoom);
    EXPECT_EQ(PageScale("Hindi_NB"), (engine::Vec3{zoom, zoom, 1}));
}

// Letters, digits and - _ . ~ stay; spaces, CR LF, & ? # / : = and the en dash's UTF-8 bytes
// are escaped.
const std::string kShareUrl =
    "https://tallyhop.org/send?text=Tallyhop%20Slate%20%E2%80%93%20draw%20%26%20learn%21%20A%20chalk%20slate%2C%204-line%20and"
    "%205-line%20notebook%20pages%20and%20a%20squared%20math%20page%20for%20little%20hands.%20Ready%20to%20draw%3F%20"
    "%23TallyhopSlate%0D%0Ahttps%3A%2F%2Fplay.google.com%2Fstore%2Fapps%2Fdetails%3Fid%3Dcom.tallyhop.slate";
const std::string kRateUrl = "market://details?id=com.tallyhop.slate";

TEST_F(ModeMenu, ShareAndRateWaitForTheGrownUpsSumThenOpenTheirEncodedLinksSilently) {
    ASSERT_TRUE(ParentalGate::LinksNeedGate()) << "the gate is on in a default build";
    Open();
    const int sounds = TapSounds();
    for (const auto& [button, url] : {std::pair{"ShareButton", kShareUrl}, std::pair{"RateUsButton", kRateUrl}}) {
        // Links from the round before are still in the list, so each button is judged by how much
        // the list grows.
        const size_t before = Urls().size();
        Tap(button);
        auto* gate = ParentalGate::Open();
        ASSERT_NE(gate, nullptr) << button;
        EXPECT_EQ(Urls().size(), before) << button << " opens nothing before the gate is passed";
        // A tap on the menu under the gate reaches nothing.
        Tap("ChalkslateButton");
        EXPECT_TRUE(Menu().isOpen);
        // The answer has two digits and is typed one at a time: 14 is entered as 14 / 10 = 1 and
        // then 14 % 10 = 4.
        const int answer = gate->answer();
        Tap(gate->DigitButton(answer / 10)->name());
        EXPECT_EQ(Urls().size(), before) << "one digit is not the answer";
        Tap(gate->DigitButton(answer % 10)->name());
        Frames(1);
        EXPECT_EQ(ParentalGate::Open(), nullptr);
        ASSERT_EQ(Urls().size(), before + 1) << button;
        EXPECT_EQ(Urls().back(), url);
    }
    EXPECT_EQ(ShareLinks::ShareUrl(), kShareUrl);
    EXPECT_EQ(TapSounds(), sounds);
    EXPECT_TRUE(Menu().isOpen) << "neither closes the menu";
}

TEST_F(ModeMenu, WrongAnswersAskAgainAndTheThirdClosesTheGateWithoutALink) {
    Open();
    Tap("ShareButton");
    for (int attempt = 1; attempt <= ParentalGate::TRIES; ++attempt) {
        // The gate is looked up afresh on each pass and must still be open until the last allowed
        // wrong answer has been given.
        auto* gate = ParentalGate::Open();
        ASSERT_NE(gate, nullptr) << "attempt " << attempt;
        // One more than the answer is wrong yet still has two digits, so 12 is answered with 13.
        // For 18, the highest sum, 17 is used to stay within the range of possible answers.
        const int wrong = gate->answer() == 18 ? 17 : gate->answer() + 1;
        Tap(gate->DigitButton(wrong / 10)->name());
        Tap(gate->DigitButton(wrong % 10)->name());
        Frames(1);
    }
    EXPECT_EQ(ParentalGate::Open(), nullptr);
    EXPECT_TRUE(Urls().empty());
    // The back key cancels a gate too.
    Tap("RateUsButton");
    ASSERT_NE(ParentalGate::Open(), nullptr);
    // The key press goes in as raw input, so frames have to run before the gate can react to it.
    backend->Push({engine::InputEvent::Type::KeyDown, 0, 0, 0, engine::Key::Escape});
    Frames(2);
    EXPECT_EQ(ParentalGate::Open(), nullptr);
    EXPECT_TRUE(Menu().isOpen) << "the back key went to the gate, not the menu";
    EXPECT_TRUE(Urls().empty());
}

TEST_F(ModeMenu, WithoutTheGateTheLinksOpenAtOnce) {
    ParentalGate::LinksNeedGate(false);
    Open();
    Tap("ShareButton");
    Tap("RateUsButton");
    // The switch is static and would outlive this test. It goes back to the build's own setting
    // before the checks, so later tests meet the gate again.
    ParentalGate::LinksNeedGate(BuildSettings::PARENTAL_GATE);
    EXPECT_EQ(ParentalGate::Open(), nullptr);
    EXPECT_EQ(Urls(), (std::vector<std::string>{kShareUrl, kRateUrl}));
}

TEST_F(ModeMenu, TheGatesSumsVaryAndAlwaysTakeTwoDigits) {
    std::set<std::string> questions;
    for (int i = 0; i < 40; ++i) {
        auto* gate = ParentalGate::Ask(Menu().gameObject()->layer(), [] {});
        ASSERT_NE(gate, nullptr);
        EXPECT_EQ(ParentalGate::Ask(Menu().gameObject()->layer(), [] {}), nullptr) << "one gate at a time";
        EXPECT_GE(gate->answer(), 10) << gate->question();
        EXPECT_LE(gate->answer(), 18) << gate->question();
        questions.insert(gate->question());
        // Just one gate may be open, so this one is cancelled and given a frame to go away before
        // the next pass asks again.
        gate->Cancel();
        Frames(1);
    }
    // Forty sums are asked and five different ones are enough, which allows for repeats but fails
    // if the gate keeps to a few questions.
    EXPECT_GE(questions.size(), 5u);
}
