// Every word on screen is readable for a parent: measured from the offscreen picture, text pixels
// against what lies behind them, with the contrast formula of the web's accessibility guidelines.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <sstream>

#include "../board/BoardFixture.h"
#include "platform/render/Offscreen.h"
#include "platform/render/TextCache.h"
#include "platform/services/HouseAdsSdk.h"
#include "platform/services/HouseBannerView.h"
#include "platform/ui/AlertDialog.h"
#include "platform/ui/Label.h"
#include "platform/ui/Notice.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/TouchSize.h"
#include "shell/AdsController.h"
#include "shell/LanguagePanel.h"
#include "shell/ParentalGate.h"
#include "shell/ShellScenes.h"

namespace {
constexpr double kMinimumContrast = 4.5;

double Linear(uint8_t c) {
    const double v = c / 255.0;
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}
double Luminance(const std::array<uint8_t, 4>& p) {
    return 0.2126 * Linear(p[0]) + 0.7152 * Linear(p[1]) + 0.0722 * Linear(p[2]);
}
double Contrast(const std::array<uint8_t, 4>& a, const std::array<uint8_t, 4>& b) {
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}
int Difference(const std::array<uint8_t, 4>& a, const std::array<uint8_t, 4>& b) {
    return std::max({std::abs(a[0] - b[0]), std::abs(a[1] - b[1]), std::abs(a[2] - b[2])});
}

struct Measured {
    std::string label;     // "object: text"
    int pixels = 0;        // pixels the text changes
    double contrast = 0;   // of the glyphs' cores against the same pixels without the text
    bool onItsPlate = true;  // the text lies inside the sprite of its object or its nearest ancestor
};

const ui::Sprite* PlateOf(const engine::GameObject* o) {
    for (; o; o = o->parent())
        if (auto* s = o->GetComponent<ui::Sprite>(); s && s->enabled() && !s->spriteName().empty()) return s;
    return nullptr;
}
}  // namespace

class Readability : public BoardFixture {
protected:
    render::Offscreen offscreen;

    void SetUp() override {
        services::HouseAdsSdk::UseHeadlessSettings();
        BoardFixture::SetUp();
        ASSERT_TRUE(render::TextCache::FindFont()) << "no font: the labels would not be drawn";
        RunTo(engine->time() + 1.2);  // the banner and the first interstitial have loaded
    }
    void TearDown() override {
        BoardFixture::TearDown();
        services::HouseAdsSdk::ResetSettings();
    }

    // Every shown label of the current frame: the frame drawn, then drawn once more without that
    // label; the pixels that differ are its text.
    // Words under a sheet over the whole screen (a dialog's shade, the open menu's overlay, a
    // full-screen advert) are out of use and not measured.
    std::vector<Measured> Measure() {
        const float sw = static_cast<float>(engine->screenWidth()), sh = static_cast<float>(engine->screenHeight());
        int shadeDepth = std::numeric_limits<int>::min();
        engine->ForEachObject([&](engine::GameObject* o) {
            if (o->IsDestroyRequested() || !o->activeInHierarchy()) return;
            auto* s = o->GetComponent<ui::Sprite>();
            const auto box = s && s->FinalAlpha() > 0.01f ? s->ScreenBounds() : std::nullopt;
            if (box && box->left <= 1 && box->top <= 1 && box->left + box->width >= sw - 1 &&
                box->top + box->height >= sh - 1)
                shadeDepth = std::max(shadeDepth, s->depth());
        });
        std::vector<ui::Label*> labels;
        engine->ForEachObject([&](engine::GameObject* o) {
            if (o->IsDestroyRequested() || !o->activeInHierarchy()) return;
            auto* l = o->GetComponent<ui::Label>();
            if (l && l->depth() < shadeDepth) return;
            if (!l || !l->enabled() || l->text().empty() || l->FinalAlpha() <= 0.01f) return;
            // Only what is on screen: the closed menu waits beside it.
            const auto box = l->ScreenBounds();
            const float cx = box ? box->left + box->width / 2 : -1, cy = box ? box->top + box->height / 2 : -1;
            if (cx >= 0 && cy >= 0 && cx < static_cast<float>(engine->screenWidth()) &&
                cy < static_cast<float>(engine->screenHeight()))
                labels.push_back(l);
        });
        const render::Image with = offscreen.Capture(*engine);
        std::vector<Measured> out;
        for (auto* l : labels) {
            const float alpha = l->alpha();
            l->alpha(0);
            const render::Image without = offscreen.Capture(*engine);
            l->alpha(alpha);
            const auto box = *l->ScreenBounds();
            Measured m;
            m.label = l->gameObject()->name() + ": " + l->text();
            // Wrapped text may stand above and below its box.
            const int x0 = std::max(0, static_cast<int>(box.left) - 4);
            const int x1 = std::min(with.width - 1, static_cast<int>(box.left + box.width) + 4);
            const int y0 = std::max(0, static_cast<int>(box.top - box.height / 2) - 4);
            const int y1 = std::min(with.height - 1, static_cast<int>(box.top + box.height * 1.5f) + 4);
            int most = 0;
            for (int y = y0; y <= y1; ++y)
                for (int x = x0; x <= x1; ++x) most = std::max(most, Difference(with.At(x, y), without.At(x, y)));
            std::vector<double> cores;
            float left = 1e9f, top = 1e9f, right = -1e9f, bottom = -1e9f;
            for (int y = y0; y <= y1; ++y)
                for (int x = x0; x <= x1; ++x) {
                    const int d = Difference(with.At(x, y), without.At(x, y));
                    if (d <= 16) continue;
                    ++m.pixels;
                    left = std::min(left, static_cast<float>(x));
                    right = std::max(right, static_cast<float>(x));
                    top = std::min(top, static_cast<float>(y));
                    bottom = std::max(bottom, static_cast<float>(y));
                    // The glyphs' cores, where the text covers its pixel whole.
                    if (d >= most * 7 / 10) cores.push_back(Contrast(with.At(x, y), without.At(x, y)));
                }
            if (!cores.empty()) {
                std::sort(cores.begin(), cores.end());
                m.contrast = cores[cores.size() / 10];
            }
            if (const auto* plate = PlateOf(l->gameObject()); plate && m.pixels > 0) {
                const auto p = *plate->ScreenBounds();
                m.onItsPlate = left >= p.left - 1 && right <= p.left + p.width + 1 && top >= p.top - 1 &&
                               bottom <= p.top + p.height + 1;
            }
            out.push_back(m);
        }
        return out;
    }

    // Every label of the view is drawn, reads at 4.5:1 or better and stays on its plate.
    void ExpectReadable(const std::string& view, size_t atLeast = 1) {
        const auto measured = Measure();
        EXPECT_GE(measured.size(), atLeast) << view << ": labels shown";
        for (const auto& m : measured) {
            EXPECT_GT(m.pixels, 0) << view << ": '" << m.label << "' is not drawn";
            EXPECT_GE(m.contrast, kMinimumContrast) << view << ": '" << m.label << "'";
            EXPECT_TRUE(m.onItsPlate) << view << ": '" << m.label << "' hangs off its button or plate";
        }
    }

    void OpenMenu() {
        Tap("OpenButton");
        RunTo(engine->time() + 0.35);
    }
};

TEST_F(Readability, TheSlateWhileDrawingAndAfterAStroke) {
    Down(Screen(-200, -100));
    for (int i = 1; i < 8; ++i) Move(Screen(-200 + 20.0f * static_cast<float>(i), -100));
    ExpectReadable("slate, drawing", 3);  // "Recording", the loop label and the banner
    Up(Screen(-60, -100));
    Frames(1);
    ExpectReadable("slate", 3);
    Tap("PlayInLoopButton");
    ExpectReadable("slate, loop on", 2);
}

TEST_F(Readability, ThePickerAndTheMenu) {
    Tap("EditButton");
    RunTo(engine->time() + 0.1);
    ExpectReadable("picker", 3);
    Tap("Close");
    RunTo(engine->time() + 0.1);
    OpenMenu();
    ExpectReadable("menu", 4);
}

TEST_F(Readability, EveryNotebookPageAtTheSmallestAndTheLargestZoom) {
    Stroke(10);
    for (const char* entry : {"EnglishButton", "HindiButton", "MathButton"}) {
        OpenMenu();
        Tap(entry);
        RunTo(engine->time() + 0.35);
        for (int i = 0; i < 8; ++i) Tap("ZoomInButton");
        ExpectReadable(std::string(entry) + " page, smallest", 2);
        for (int i = 0; i < 17; ++i) Tap("ZoomOutButton");
        ExpectReadable(std::string(entry) + " page, largest", 2);
    }
}

TEST_F(Readability, TheExitPanelTheQuitQuestionAndTheGate) {
    Tap("HomeButton");
    Frames(1);
    ExpectReadable("exit panel", 3);
    Tap("NoExitButton");
    BackKey();
    Frames(1);
    ExpectReadable("quit question", 4);
    BackKey();
    Frames(1);
    OpenMenu();
    Tap("ShareButton");
    Frames(1);
    ASSERT_NE(ParentalGate::Open(), nullptr);
    ExpectReadable("parental gate", 13);
}

TEST_F(Readability, TheNotice) {
    ui::Notice::Show("This browser does not let the slate keep drawings here.");
    Frames(1);
    ExpectReadable("notice");
    const auto measured = Measure();
    EXPECT_TRUE(std::any_of(measured.begin(), measured.end(),
                            [](const Measured& m) { return m.label.find("keep drawings") != std::string::npos; }))
        << "the notice's text is not among the labels measured";
}

// The question's shade lies over everything, the advert strip too: nothing bright under it
// looks like something to touch.
TEST_F(Readability, TheQuitQuestionDimsTheWholeScreenTheBannerToo) {
    auto* banner = engine->Find(services::HouseBannerView::OBJECT_NAME);
    ASSERT_NE(banner, nullptr);
    const auto box = banner->GetComponent<ui::Sprite>()->ScreenBounds();
    ASSERT_TRUE(box);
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
    EXPECT_GT(open, 0.5) << "the strip is white before";
    EXPECT_LT(dimmed, open * 0.6) << "the strip shows through the shade as dim as the rest";
}

TEST_F(Readability, TheInterstitialAdvertAndTheHomeScene) {
    auto* ads = AdsController::Instance();
    ASSERT_NE(ads, nullptr);
    ASSERT_TRUE(ads->IsInterstitialAdLoad());
    ads->ShowInterstitialAd();
    Frames(1);
    ExpectReadable("interstitial", 1);
    RunTo(engine->time() + 1.5);

    engine->LoadSceneNow("ModeScene");
    Frames(2);
    ExpectReadable("home scene", 1);
    BackKey();
    Frames(1);
    ExpectReadable("home scene, quit question", 4);
    BackKey();
    Frames(1);
    ASSERT_NE(LanguagePanel::Show(ShellScenes::UI_LAYER), nullptr);
    Frames(1);
    ExpectReadable("home scene, language panel", 3);  // its title and the two languages
}

// Every control a finger can reach now: its collider's size in UI units (720 per screen height).
std::vector<std::pair<std::string, engine::Vec2>> Targets(engine::Engine& e) {
    const float unitsPerPixel = 720.0f / static_cast<float>(e.screenHeight());
    std::vector<std::pair<std::string, engine::Vec2>> out;
    e.ForEachObject([&](engine::GameObject* o) {
        if (o->IsDestroyRequested() || !o->activeInHierarchy()) return;
        auto* c = o->GetComponent<ui::BoxCollider>();
        const auto box = c && c->enabled() ? c->ScreenBounds() : std::nullopt;
        if (box) out.push_back({o->name(), {box->width * unitsPerPixel, box->height * unitsPerPixel}});
    });
    return out;
}

TEST_F(Readability, EveryTouchTargetReaches48dpAndTheAdvertsCloseButton2cm) {
    EXPECT_NEAR(ui::TouchSize::MIN, 40.6f, 0.1f);
    EXPECT_NEAR(ui::TouchSize::LARGE, 106.7f, 0.1f);
    std::set<std::string> seen;
    auto check = [&](const std::string& view) {
        for (const auto& [name, size] : Targets(*engine)) {
            seen.insert(name);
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
    for (const char* control : {"ZoomInButton", "ZoomOutButton", "Close", "YesExitButton", "GateDigit0", "GateClose"})
        EXPECT_TRUE(seen.count(control)) << control << " was measured";

    ParentalGate::Open()->Cancel();
    Frames(1);
    auto* ads = AdsController::Instance();
    ASSERT_TRUE(ads->IsInterstitialAdLoad());
    ads->ShowInterstitialAd();
    check("interstitial");
    const auto close = Part<ui::BoxCollider>(Object("Interstitial_Close")).ScreenBounds();
    ASSERT_TRUE(close);
    EXPECT_GE(std::min(close->width, close->height) * 720.0f / static_cast<float>(engine->screenHeight()),
              ui::TouchSize::LARGE);
    // It sits wholly on screen, in the top right corner.
    EXPECT_GE(close->left, static_cast<float>(engine->screenWidth()) / 2);
    EXPECT_LE(close->left + close->width, static_cast<float>(engine->screenWidth()));
    EXPECT_GE(close->top, 0);
    EXPECT_LE(close->top + close->height, static_cast<float>(engine->screenHeight()) / 2);
}

TEST_F(Readability, OnASmallAndAFourByThreeScreen) {
    for (const auto& [w, h] : {std::pair{800, 480}, std::pair{1024, 768}}) {
        Launch(w, h);
        RunTo(engine->time() + 1.2);
        const std::string size = std::to_string(w) + "x" + std::to_string(h);
        Stroke(10);
        ExpectReadable(size + " slate", 3);
        OpenMenu();
        ExpectReadable(size + " menu", 4);
        Tap("HindiButton");
        RunTo(engine->time() + 0.35);
        Tap("EditButton");
        RunTo(engine->time() + 0.1);
        ExpectReadable(size + " picker over a page", 3);
    }
}
