// Every word on screen is readable for a parent: measured from the offscreen picture, text pixels
// against what lies behind them, with the contrast formula of the web's accessibility guidelines.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <sstream>

#include "../board/BoardFixture.h"
#include "platform/engine/Translation.h"
#include "platform/render/Offscreen.h"
#include "platform/render/TextCache.h"
#include "platform/services/HouseAdsSdk.h"
#include "platform/services/HouseBannerView.h"
#include "platform/ui/AlertDialog.h"
#include "platform/ui/Label.h"
#include "platform/ui/Notice.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/TouchSize.h"
#include "scenes/GalleryScene.h"
#include "scenes/LettersScene.h"
#include "shell/AdsController.h"
#include "shell/LanguagePanel.h"
#include "shell/ParentalGate.h"
#include "shell/ShellScenes.h"
#include "support/EveryScene.h"
#include "support/Glyphs.h"
#include "support/ShownLabels.h"

using testsupport::kMinimumContrast;
using testsupport::kSymbolContrast;
using testsupport::Luminance;
using testsupport::Measured;

// In each language of the program: its words are longer, and in another script.
class Readability : public BoardFixture, public ::testing::WithParamInterface<const char*> {
protected:
    // One renderer serves every capture of a test.
    render::Offscreen offscreen;
    const testsupport::GlyphCheck glyphs;

    // The order matters: the scenes are registered and the language chosen before the base fixture
    // sets up, so the first labels already come up in that language. The engine's clock is used
    // only after that.
    void SetUp() override {
        testsupport::RegisterEveryScene();
        ASSERT_TRUE(engine::UseLanguage(GetParam(), engine::DataFolders::Catalogues())) << GetParam();
        BoardFixture::SetUp();
        // Without a font no label would have pixels, and each view would fail for a reason that
        // has nothing to do with its colours.
        ASSERT_TRUE(render::TextCache::FindFont()) << "no font: the labels would not be drawn";
        RunTo(engine->time() + 1.2);  // the banner and the first interstitial have loaded
    }
    // The language and the advert settings are global, so they are put back for the tests that run
    // next in this process.
    void TearDown() override {
        BoardFixture::TearDown();
        services::HouseAdsSdk::ResetSettings();
        engine::UseLanguage("en", {});
    }

    std::vector<Measured> Measure() { return testsupport::MeasureLabels(*engine, offscreen); }

    // Every label of the view is drawn, reads at 4.5:1 or better (a row of stars or dots, a
    // symbol, at 3:1) and stays on its plate.
    std::vector<Measured> ExpectReadable(const std::string& view, size_t atLeast = 1) {
        auto measured = Measure();
        // Without a lower bound a view that shows no labels at all would pass, since the loop
        // would have nothing to check.
        EXPECT_GE(measured.size(), atLeast) << view << ": labels shown";
        for (const auto& m : measured) {
            EXPECT_GT(m.pixels, 0) << view << ": '" << m.label << "' is not drawn";
            EXPECT_GE(m.contrast, testsupport::IsSymbols(m.text) ? kSymbolContrast : kMinimumContrast)
                << view << ": '" << m.label << "'";
            EXPECT_TRUE(m.onItsPlate) << view << ": '" << m.label << "' hangs off its button or plate: " << m.where;
            // A character the font lacks can still be drawn as an empty box with perfect contrast,
            // so the glyphs are checked apart from the pixels.
            for (const auto& missing : glyphs.Missing(m.text))
                ADD_FAILURE() << view << ": '" << m.label << "' lacks " << missing;
        }
        return measured;
    }

    // Moves the engine's clock on after the tap, so that the menu is measured open and not on its
    // way in.
    void OpenMenu() {
        Tap("OpenButton");
        RunTo(engine->time() + 0.35);
    }
};

TEST_P(Readability, TheSlateWhileDrawingAndAfterAStroke) {
    Down(Screen(-200, -100));
    // Seven moves of 20 units, from -180 to -60. The finger stays down while the labels are
    // measured, and is lifted where the last move ended.
    for (int i = 1; i < 8; ++i) Move(Screen(-200 + 20.0f * static_cast<float>(i), -100));
    ExpectReadable("slate, drawing", 3);  // "Recording", the loop label and the banner
    Up(Screen(-60, -100));
    Frames(1);
    ExpectReadable("slate", 3);
    Tap("PlayInLoopButton");
    ExpectReadable("slate, loop on", 2);
}

TEST_P(Readability, ThePickerAndTheMenu) {
    Tap("EditButton");
    RunTo(engine->time() + 0.1);
    ExpectReadable("picker", 3);
    // The picker is closed and given time to go before the menu is opened, so its labels are not
    // counted as the menu's.
    Tap("Close");
    RunTo(engine->time() + 0.1);
    OpenMenu();
    ExpectReadable("menu", 4);
}

TEST_P(Readability, EveryNotebookPageAtTheSmallestAndTheLargestZoom) {
    Stroke(10);
    for (const char* entry : {"EnglishButton", "HindiButton", "MathButton"}) {
        OpenMenu();
        Tap(entry);
        RunTo(engine->time() + 0.35);
        for (int i = 0; i < 8; ++i) Tap("ZoomInButton");
        ExpectReadable(std::string(entry) + " page, smallest", 2);
        // Starts from the end of the range that the first loop reached and has to cross all of it,
        // hence about twice as many taps.
        for (int i = 0; i < 17; ++i) Tap("ZoomOutButton");
        ExpectReadable(std::string(entry) + " page, largest", 2);
    }
}

TEST_P(Readability, TheExitPanelTheQuitQuestionAndTheGate) {
    Tap("HomeButton");
    Frames(1);
    ExpectReadable("exit panel", 3);
    Tap("NoExitButton");
    // The back key opens the quit question and, pressed again below, closes it, which leaves the
    // slate free for the menu.
    BackKey();
    Frames(1);
    ExpectReadable("quit question", 4);
    BackKey();
    Frames(1);
    OpenMenu();
    Tap("ShareButton");
    Frames(1);
    // Makes sure that the labels counted next belong to the gate and not to a menu that stayed
    // open.
    ASSERT_NE(ParentalGate::Open(), nullptr);
    ExpectReadable("parental gate", 13);
}

TEST_P(Readability, TheNotice) {
    ui::Notice::Show("This browser does not let the slate keep drawings here.");
    Frames(1);
    ExpectReadable("notice");
    // ExpectReadable is content with one label, and the slate's own would do. Measuring again
    // proves that the notice's text was among them.
    const auto measured = Measure();
    EXPECT_TRUE(std::any_of(measured.begin(), measured.end(),
                            [](const Measured& m) { return m.label.find("keep drawings") != std::string::npos; }))
        << "the notice's text is not among the labels measured";
}

TEST_P(Readability, TheGalleryAndItsViewer) {
    Stroke(10);
    Tap("ReplayButton");  // the wiped drawing goes to the gallery
    RunTo(engine->time() + 1.6);
    // Opened directly, without the way through the menu, because only the gallery's own labels
    // matter here.
    engine->LoadSceneNow(scenes::GalleryScene::NAME);
    RunTo(engine->time() + 0.5);
    ExpectReadable("gallery", 2);  // the title and the card's date
    Tap("Card1");
    RunTo(engine->time() + 3);
    ExpectReadable("gallery viewer", 5);  // the five buttons' words over the frame
}

// On a fresh install the first letter is open and the rest locked: a locked tile's letter and
// stars read as well as an open one's. Upright and small, the tiles shrink.
TEST_P(Readability, TheTracingScreenAndTheLetterGrid) {
    // One wide screen and one upright phone-sized one; each starts the program afresh at that
    // size.
    for (const auto& [w, h] : {std::pair{1280, 720}, std::pair{390, 844}}) {
        Launch(w, h);
        const std::string size = std::to_string(w) + "x" + std::to_string(h);
        engine->LoadSceneNow(scenes::LettersScene::NAME);
        RunTo(engine->time() + 0.5);
        ExpectReadable(size + " tracing screen", 5);  // the letter, its word, the case, the grid's star, the dots
        // The dots switch turned off shows it by its symbol, as plain to see.
        const std::string on = Part<ui::Label>(Object("DotsLabel")).shown();
        Tap("DotsButton");
        ExpectReadable(size + " tracing screen, dots off", 5);
        // Compared by the text shown, so the state can be told without relying on colour. The next
        // tap turns the dots on again before the grid is opened.
        EXPECT_NE(Part<ui::Label>(Object("DotsLabel")).shown(), on) << size << ": the switch looks the same off";
        Tap("DotsButton");
        Tap("GridButton");
        RunTo(engine->time() + 0.5);
        // Each of the 26 tiles has a letter and a row of stars, so 52 labels at least.
        const auto grid = ExpectReadable(size + " letter grid", size_t{2} * 26);
        // The count does not say which labels were measured. These names, written as object and
        // text, prove that the first tile and the last are among them.
        for (const char* cell : {"CellLetter_A: A", "CellLetter_Z: Z", "CellStars_Z: \u2606\u2606\u2606"})
            EXPECT_TRUE(std::any_of(grid.begin(), grid.end(), [&](const Measured& m) { return m.label == cell; }))
                << size << ": " << cell << " was measured";
        // If Z were open, the measurements above would say nothing about locked tiles.
        ASSERT_TRUE(Active("CellLock_Z")) << "Z is locked";
    }
}

// The question's shade lies over everything, the advert strip too: nothing bright under it
// looks like something to touch.
TEST_P(Readability, TheQuitQuestionDimsTheWholeScreenTheBannerToo) {
    auto* banner = engine->Find(services::HouseBannerView::OBJECT_NAME);
    ASSERT_NE(banner, nullptr);
    // The strip's place is taken once, before the question opens, so both captures average the
    // same pixels.
    const auto box = banner->GetComponent<ui::Sprite>()->ScreenBounds();
    ASSERT_TRUE(box);
    // Mean luminance inside the strip, leaving out two pixels at each edge so that the border does
    // not blend in. A strip of 320 by 50 at the origin gives 316 * 46 = 14536 samples; one too
    // small to have an inside gives 0 instead of dividing by zero.
    const auto brightness = [&](const render::Image& image) {
        double sum = 0;
        int n = 0;
        for (int y = static_cast<int>(box->top) + 2; y < static_cast<int>(box->top + box->height) - 2; ++y)
            for (int x = static_cast<int>(box->left) + 2; x < static_cast<int>(box->left + box->width) - 2; ++x, ++n)
                sum += Luminance(image.At(x, y));
        return n ? sum / n : 0.0;
    };
    const double open = brightness(offscreen.Capture(*engine));
    BackKey();
    Frames(1);
    ASSERT_NE(ui::AlertDialog::Open(), nullptr);
    const double dimmed = brightness(offscreen.Capture(*engine));
    // The second check compares with this value, so the strip must start out bright. From 0.9 it
    // would have to fall below 0.54.
    EXPECT_GT(open, 0.5) << "the strip is white before";
    EXPECT_LT(dimmed, open * 0.6) << "the strip shows through the shade as dim as the rest";
}

TEST_P(Readability, TheInterstitialAdvertAndTheHomeScene) {
    auto* ads = AdsController::Instance();
    ASSERT_NE(ads, nullptr);
    // The advert has to be loaded by the wait in SetUp; otherwise there would be nothing to show.
    ASSERT_TRUE(ads->IsInterstitialAdLoad());
    ads->ShowInterstitialAd();
    Frames(1);
    ExpectReadable("interstitial", 1);
    RunTo(engine->time() + 1.5);

    engine->LoadSceneNow("ModeScene");
    Frames(2);
    ExpectReadable("home scene", 1);
    // Opens the quit question over the home scene; the second press below closes it before the
    // language panel is shown.
    BackKey();
    Frames(1);
    ExpectReadable("home scene, quit question", 4);
    BackKey();
    Frames(1);
    // Shown directly and not through its button, so no parental gate stands in front of it.
    ASSERT_NE(LanguagePanel::Show(ShellScenes::UI_LAYER), nullptr);
    Frames(1);
    ExpectReadable("home scene, language panel", 3);  // its title and the two languages
}

// Every control a finger can reach now: its collider's size in UI units (720 per screen height).
std::vector<std::pair<std::string, engine::Vec2>> Targets(engine::Engine& e) {
    // Turns screen pixels into UI units. At a height of 480 the factor is 1.5, so a control 30
    // pixels wide counts as 45 units.
    const float unitsPerPixel = 720.0f / static_cast<float>(e.screenHeight());
    std::vector<std::pair<std::string, engine::Vec2>> out;
    e.ForEachObject([&](engine::GameObject* o) {
        if (o->IsDestroyRequested() || !o->activeInHierarchy()) return;
        auto* c = o->GetComponent<ui::BoxCollider>();
        // An object without a collider, with a disabled one, or with one that has no bounds on
        // screen is passed over.
        const auto box = c && c->enabled() ? c->ScreenBounds() : std::nullopt;
        if (box) out.push_back({o->name(), {box->width * unitsPerPixel, box->height * unitsPerPixel}});
    });
    return out;
}

TEST_P(Readability, EveryTouchTargetReaches48dpAndTheAdvertsCloseButton2cm) {
    // Pins the two limits themselves, so that lowering a constant cannot make the checks below
    // pass.
    EXPECT_NEAR(ui::TouchSize::MIN, 40.6f, 0.1f);
    EXPECT_NEAR(ui::TouchSize::LARGE, 106.7f, 0.1f);
    std::set<std::string> seen;
    auto check = [&](const std::string& view) {
        for (const auto& [name, size] : Targets(*engine)) {
            seen.insert(name);
            // The shorter side counts: a long but flat button fails.
            EXPECT_GE(std::min(size.x, size.y), ui::TouchSize::MIN)
                << view << ": " << name << " " << size.x << " x " << size.y;
        }
    };
    Stroke(10);
    check("slate");
    OpenMenu();
    check("menu");
    Tap("MathButton");
    RunTo(engine->time() + 0.35);
    check("page");
    // Opens the picker while the notebook page is still up.
    Tap("EditButton");
    RunTo(engine->time() + 0.1);
    check("picker");
    Tap("Close");
    Tap("HomeButton");
    check("exit panel");
    Tap("NoExitButton");
    OpenMenu();
    Tap("RateUsButton");
    check("gate");
    // A control that never became reachable would escape the size check unnoticed, so these have
    // to be among the names seen.
    for (const char* control : {"ZoomInButton", "ZoomOutButton", "Close", "YesExitButton", "GateDigit0", "GateClose"})
        EXPECT_TRUE(seen.count(control)) << control << " was measured";

    // The gate is closed first, so that the advert is measured without it.
    ParentalGate::Open()->Cancel();
    Frames(1);
    auto* ads = AdsController::Instance();
    ASSERT_TRUE(ads->IsInterstitialAdLoad());
    ads->ShowInterstitialAd();
    check("interstitial");
    const auto close = Part<ui::BoxCollider>(Object("Interstitial_Close")).ScreenBounds();
    ASSERT_TRUE(close);
    // The same conversion as in Targets, held to the larger limit.
    EXPECT_GE(std::min(close->width, close->height) * 720.0f / static_cast<float>(engine->screenHeight()),
              ui::TouchSize::LARGE);
    // It sits wholly on screen, in the top right corner.
    EXPECT_GE(close->left, static_cast<float>(engine->screenWidth()) / 2);
    // Together with the line above: the button begins in the right half and ends within the
    // screen.
    EXPECT_LE(close->left + close->width, static_cast<float>(engine->screenWidth()));
    EXPECT_GE(close->top, 0);
    EXPECT_LE(close->top + close->height, static_cast<float>(engine->screenHeight()) / 2);
}

TEST_P(Readability, OnASmallAndAFourByThreeScreen) {
    for (const auto& [w, h] : {std::pair{800, 480}, std::pair{1024, 768}}) {
        Launch(w, h);
        // Launch starts over, so the wait from SetUp is repeated for the adverts to load at this
        // size.
        RunTo(engine->time() + 1.2);
        const std::string size = std::to_string(w) + "x" + std::to_string(h);
        Stroke(10);
        ExpectReadable(size + " slate", 3);
        OpenMenu();
        ExpectReadable(size + " menu", 4);
        // A page is opened first, so that the picker's words are measured over the page and not
        // over the bare slate.
        Tap("HindiButton");
        RunTo(engine->time() + 0.35);
        Tap("EditButton");
        RunTo(engine->time() + 0.1);
        ExpectReadable(size + " picker over a page", 3);
    }
}

// Every test above runs once in each language. The code becomes the end of the test's name, as in
// Languages/Readability.TheNotice/hi, which makes it possible to filter by language.
INSTANTIATE_TEST_SUITE_P(Languages, Readability, ::testing::Values("en", "hi"),
                         [](const auto& language) { return std::string(language.param); });
