// Every screen on every shape it may meet, and while the screen changes under it, in each
// language: each control that takes a touch lies inside the screen, none of one layer overlaps
// another, the banner advert or the title, every label is drawn on its plate with all its
// letters, and the letters' dots lie on screen, clear of the buttons.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "db/DrawingStore.h"
#include "learn/LearnFixture.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Translation.h"
#include "platform/headless/HeadlessBackend.h"
#include "platform/render/Offscreen.h"
#include "platform/services/HouseAdsSdk.h"
#include "platform/services/HouseBannerView.h"
#include "platform/ui/BoxCollider.h"
#include "platform/ui/Label.h"
#include "platform/ui/Sprite.h"
#include "scenes/GalleryScene.h"
#include "scenes/HomeScenes.h"
#include "scenes/LettersScene.h"
#include "scenes/SlateScene.h"
#include "shell/AdsController.h"
#include "shell/LanguagePanel.h"
#include "shell/ParentalGate.h"
#include "shell/ShellScenes.h"
#include "support/EveryScene.h"
#include "support/Glyphs.h"
#include "support/ShownLabels.h"

namespace {
using Sizes = std::vector<std::pair<int, int>>;
// The banner is looked up by name like the buttons, so a scene that lists it in its expected
// controls fails when the banner is absent or covered by a sheet.
constexpr const char* kBanner = services::HouseBannerView::OBJECT_NAME;
// 4:3, 16:10, 16:9, 20:9, 21:9 in landscape, then a tablet and two phones upright; the screen
// changes from each to the next while the scene runs.
const Sizes kSizes = {{1024, 768}, {1280, 800}, {1280, 720}, {2400, 1080}, {2560, 1080},
                      {768, 1024}, {1080, 2340}, {390, 844},  {1280, 720}};

// A snapshot of one frame. The box is in screen pixels and the object is borrowed from the scene,
// so a Control must not be kept past a change of size or scene.
struct Control {
    std::string name;
    const engine::GameObject* object;
    ui::ScreenRect box;
    int depth;
};

// True when one box lies wholly beside, above or below the other. The slack forgives an overlap of
// up to half a pixel from rounding: a box ending at 100 is apart from one starting at 99.6, as 100
// <= 100.1, but not from one starting at 99.
bool Apart(const ui::ScreenRect& a, const ui::ScreenRect& b, float slack = 0.5f) {
    return a.left + a.width <= b.left + slack || b.left + b.width <= a.left + slack ||
           a.top + a.height <= b.top + slack || b.top + b.height <= a.top + slack;
}
bool Within(const engine::GameObject* o, const engine::GameObject* root) {
    // The walk starts at the object itself, so an object counts as within itself, and a null
    // object gives false.
    for (; o; o = o->parent())
        if (o == root) return true;
    return false;
}
int DepthOf(const engine::GameObject* o) {
    auto* w = o->GetComponent<ui::Widget>();
    // An object without a widget counts as depth 0, which puts it below any sheet of positive
    // depth.
    return w ? w->depth() : 0;
}
std::string Text(const ui::ScreenRect& r) {
    // Left, top, width and height, cut to whole pixels, so an overlap of less than a pixel may not
    // be visible in the message.
    return "[" + std::to_string(static_cast<int>(r.left)) + ", " + std::to_string(static_cast<int>(r.top)) + ", " +
           std::to_string(static_cast<int>(r.width)) + ", " + std::to_string(static_cast<int>(r.height)) + "]";
}
}  // namespace

class ScreenShapes : public LearnFixture, public ::testing::WithParamInterface<const char*> {
protected:
    // Null until the first Open, which makes the backend and hands it to the engine; the engine
    // owns it from then on.
    headless::HeadlessBackend* backend = nullptr;
    std::unique_ptr<engine::Engine> engine;
    render::Offscreen offscreen;
    const testsupport::GlyphCheck glyphs;

    void SetUp() override {
        // Chosen before any engine exists, as Open makes it later, so that the scenes are built in
        // the language under test.
        ASSERT_TRUE(engine::UseLanguage(GetParam(), engine::DataFolders::Catalogues())) << GetParam();
        LearnFixture::SetUp();
        testsupport::RegisterEveryScene();
    }
    void TearDown() override {
        // The scenes go before the store they draw on is closed, and the language, which outlives
        // the engine, is put back last for the tests that follow.
        engine.reset();
        DrawingStore::CloseShared();
        services::HouseAdsSdk::ResetSettings();
        LearnFixture::TearDown();
        engine::UseLanguage("en", {});
    }

    void Open(const std::string& scene, int width = 1280, int height = 720) {
        // The size counts only in the first call. Later calls load the scene into the running
        // engine at whatever size it has, which after a full run of ExpectLaidOut is 1280x720, the
        // last entry of the table.
        if (!engine) {
            auto b = std::make_unique<headless::HeadlessBackend>(width, height);
            backend = b.get();
            engine = std::make_unique<engine::Engine>(std::move(b));
        }
        engine->LoadSceneNow(scene);
        Seconds(0.5);  // the banner has loaded
    }
    void Seconds(double s) {
        const double until = engine->time() + s;
        while (engine->time() < until - 1e-9) engine->RunFrame();
    }
    void Press(engine::Vec2 at) {
        backend->Push({engine::InputEvent::Type::PointerDown, 0, at.x, at.y});
        engine->RunFrame();
        backend->Push({engine::InputEvent::Type::PointerUp, 0, at.x, at.y});
        engine->RunFrame();
    }
    void Tap(const std::string& name) {
        auto* o = engine->Find(name);
        // A failed ASSERT leaves only this helper, not the test that called it. The test goes on,
        // and the next ExpectLaidOut stops after one size because HasFailure is then true.
        ASSERT_NE(o, nullptr) << name;
        auto* c = o->GetComponent<ui::BoxCollider>();
        ASSERT_NE(c, nullptr) << name;
        const auto b = c->ScreenBounds();
        ASSERT_TRUE(b) << name;
        Press({b->left + b->width / 2, b->top + b->height / 2});
    }
    void Key(engine::Key key) {
        // Only the key going down is sent, and that is enough for the Escape steps below.
        engine::InputEvent e;
        e.type = engine::InputEvent::Type::KeyDown;
        e.key = key;
        backend->Push(e);
        engine->RunFrame();
    }

    // The controls a finger can reach in the top layer: under an open dialog only its own; else
    // those at or above the highest sheet over the whole screen. A panel from edge to edge (the
    // menu's) only holds its entries, and the closed menu's panel waits beside the screen.
    std::vector<Control> TopLayer(std::vector<Control>* all = nullptr) const {
        const float w = static_cast<float>(engine->screenWidth()), h = static_cast<float>(engine->screenHeight());
        const auto* modal = engine->input().modal();
        std::vector<Control> controls;
        // Starts at the lowest int so that, with no sheet on screen, no control is dropped for its
        // depth.
        int sheet = std::numeric_limits<int>::min();
        engine->ForEachObject([&](engine::GameObject* o) {
            auto* c = o->GetComponent<ui::BoxCollider>();
            if (!c || !c->enabled() || !o->activeInHierarchy() || o->IsDestroyRequested()) return;
            if (modal && !Within(o, modal)) return;
            // Entries of the closed menu still have active colliders but lie beside the screen,
            // and would fail the bounds check. Whether the menu is open is read from OverLayBg,
            // which a scene with this menu must therefore have. OpenButton is let through, as it
            // shows in both states.
            if (o->Path().find("ModeMenu/Bg") != std::string::npos && o->name() != "OpenButton" &&
                !engine->Find("OverLayBg")->activeInHierarchy())
                return;
            const auto box = c->ScreenBounds();
            if (!box) return;
            if (box->left <= 0.5f && box->top <= 0.5f && box->left + box->width >= w - 0.5f &&
                box->top + box->height >= h - 0.5f) {
                // A box over the whole screen is a sheet that catches touches and not a control.
                // The highest one decides what a finger can still reach.
                sheet = std::max(sheet, DepthOf(o));
                return;
            }
            controls.push_back({o->name(), o, *box, DepthOf(o)});
        });
        // Copied before the filter, so the caller can check that controls under a sheet, and
        // panels too, stay inside the screen even though they cannot be touched.
        if (all) *all = controls;
        // A second pass is needed because the highest sheet is known only once every object has
        // been visited. Controls at the sheet's own depth stay. A box of 300x720 at the top of a
        // 1280x720 screen spans its height and is dropped as a panel, so a control expected by
        // name must not reach from edge to edge.
        std::erase_if(controls, [&](const Control& c) {
            const bool panel = (c.box.top <= 0.5f && c.box.top + c.box.height >= h - 0.5f) ||
                               (c.box.left <= 0.5f && c.box.left + c.box.width >= w - 0.5f);
            return c.depth < sheet || panel;
        });
        return controls;
    }

    // Whatever the scene shows now, at every size of the table in turn.
    void ExpectLaidOut(const std::string& view, const std::vector<std::string>& expected, bool titled = false,
                       const std::function<void()>& alsoAtEachSize = {}) {
        for (const auto& [w, h] : kSizes) {
            // The scene is not loaded again between sizes: the same objects have to follow the
            // screen as it changes, from landscape to upright and back.
            backend->SetSize(w, h);
            engine->RunFrame();
            engine->RunFrame();
            const std::string at = view + " at " + std::to_string(w) + "x" + std::to_string(h);
            SCOPED_TRACE(at);
            std::vector<Control> all;
            const auto top = TopLayer(&all);
            for (const auto& name : expected)
                EXPECT_TRUE(std::any_of(top.begin(), top.end(), [&](const Control& c) { return c.name == name; }))
                    << name << " is not there to touch";
            for (const auto& c : all) {
                EXPECT_GE(c.box.left, -0.5f) << c.name << " " << Text(c.box);
                EXPECT_GE(c.box.top, -0.5f) << c.name << " " << Text(c.box);
                EXPECT_LE(c.box.left + c.box.width, static_cast<float>(w) + 0.5f) << c.name << " " << Text(c.box);
                EXPECT_LE(c.box.top + c.box.height, static_cast<float>(h) + 0.5f) << c.name << " " << Text(c.box);
            }
            // The banner is a control of the top layer too, unless a dialog or an advert lies over it.
            std::vector<std::pair<std::string, ui::ScreenRect>> keepOut;
            // The title takes no touch and so is not among the controls; it is added here to be
            // kept clear of them. It is left out under a dialog, which may cover it. An object
            // named Title has to carry a label with bounds.
            if (titled)
                engine->ForEachObject([&](engine::GameObject* o) {
                    if (o->name() == "Title" && o->activeInHierarchy() && !engine->input().modal())
                        keepOut.emplace_back("the title", *o->GetComponent<ui::Label>()->ScreenBounds());
                });
            for (size_t i = 0; i < top.size(); ++i) {
                // Starting at i + 1 compares each pair once. A control inside another, such as a
                // button on a card that is itself touchable, overlaps it by design and is skipped.
                for (size_t j = i + 1; j < top.size(); ++j) {
                    if (Within(top[i].object, top[j].object) || Within(top[j].object, top[i].object)) continue;
                    EXPECT_TRUE(Apart(top[i].box, top[j].box)) << top[i].name << " " << Text(top[i].box)
                                                                << " overlaps " << top[j].name << " " << Text(top[j].box);
                }
                for (const auto& [what, box] : keepOut) {
                    EXPECT_TRUE(Apart(top[i].box, box))
                        << top[i].name << " " << Text(top[i].box) << " overlaps " << what << " " << Text(box);
                }
            }
            // Measured at this size and in this language, so a translation that runs off its plate
            // on one narrow screen is reported with that size in the trace.
            for (const auto& m : testsupport::MeasureLabels(*engine, offscreen)) {
                EXPECT_GT(m.pixels, 0) << "'" << m.label << "' is not drawn";
                EXPECT_TRUE(m.onItsPlate) << "'" << m.label << "' hangs off its button or plate: " << m.where;
                for (const auto& missing : glyphs.Missing(m.text))
                    ADD_FAILURE() << "'" << m.label << "' lacks " << missing;
            }
            // Empty by default, and calling an empty std::function would throw.
            if (alsoAtEachSize) alsoAtEachSize();
            // HasFailure looks at the whole test so far. After one failure, every later call of
            // this method checks only the first size, 1024x768, and leaves the screen there.
            if (HasFailure()) return;  // one size's report is enough to go on
        }
    }

    // The shown letter's dots, at every size: on screen and clear of every control.
    void ExpectDotsClear() {
        for (const auto& [w, h] : kSizes) {
            backend->SetSize(w, h);
            engine->RunFrame();
            SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
            const auto controls = TopLayer();
            int dots = 0;
            // The sizes are copied under their own names because not every compiler lets a lambda
            // capture structured bindings directly.
            engine->ForEachObject([&, w = w, h = h](engine::GameObject* o) {
                if (o->name().rfind("Dot_", 0) != 0 || !o->activeInHierarchy()) return;
                ++dots;
                const auto box = *o->GetComponent<ui::Sprite>()->ScreenBounds();
                // The dots get no half pixel of grace, unlike the controls: they must lie fully on
                // screen.
                EXPECT_GE(box.left, 0) << o->Path();
                EXPECT_GE(box.top, 0) << o->Path();
                EXPECT_LE(box.left + box.width, static_cast<float>(w)) << o->Path();
                EXPECT_LE(box.top + box.height, static_cast<float>(h)) << o->Path();
                // The least width grows with the screen's height: 12 pixels at 720, 18 at 1080 and
                // 39 at 2340.
                EXPECT_GT(box.width, 12.0f * static_cast<float>(h) / 720.0f) << "a dot a child can see";
                for (const auto& c : controls)
                    EXPECT_TRUE(Apart(box, c.box)) << o->Path() << " " << Text(box) << " under " << c.name;
            });
            // Without a count the loop would pass on a screen that shows no dots at all.
            EXPECT_GE(dots, 12) << "the dots of A";
            if (HasFailure()) return;
        }
    }

    void MakeDrawings(int n) {
        Open(scenes::SlateScene::NAME);
        for (int i = 0; i < n; ++i) {
            // Strokes start 30 pixels lower each time, at 200, 230, 260 and 290 for four drawings,
            // and run from x 400 to 800. They need a screen wider than 800, which holds at
            // 1280x720 but not on the upright phone of 390.
            const float y = 200 + 30.0f * static_cast<float>(i);
            backend->Push({engine::InputEvent::Type::PointerDown, 0, 400, y});
            engine->RunFrame();
            for (int k = 1; k <= 10; ++k) {
                backend->Push({engine::InputEvent::Type::PointerMove, 0, 400 + 40.0f * static_cast<float>(k), y + 20});
                engine->RunFrame();
            }
            backend->Push({engine::InputEvent::Type::PointerUp, 0, 800, y + 20});
            engine->RunFrame();
            // Wiping the slate is what sends the drawing to the gallery, so each stroke becomes a
            // drawing of its own. The wait lets that finish before the next stroke starts.
            Tap("ReplayButton");
            Seconds(1.6);
        }
    }
};

TEST_P(ScreenShapes, HomeItsQuitQuestionAndTheParentalGate) {
    Open(ShellScenes::MODE_SCENE);
    // The cards keep to 110 units or more, in a row or wrapped.
    ExpectLaidOut("home",
                  {"OpenSlateButton", "OpenLettersButton", "GalleryButton", "SoundButton", "LanguageButton", kBanner},
                  true, [&] {
                      // lossyScale includes the scaling of the parents, so shrinking the row
                      // counts as well as shrinking the card. The scale has to stay at 110 / 300,
                      // about 0.37, or more.
                      for (const char* card : {"OpenSlateButton", "OpenLettersButton", "GalleryButton"})
                          EXPECT_GE(engine->Find(card)->lossyScale().x * 300, 110.0f) << card;
                  });
    // Where the platform keeps strips of the screen (a notch, a browser's bar), the controls
    // keep out of them, the banner too.
    for (const auto& [w, h] : {std::pair{390, 844}, {2400, 1080}}) {
        backend->SetSize(w, h);
        // Four different widths, so a layout that mixes up two sides does not pass by chance.
        const engine::Insets insets{60, 90, 40, 70};
        engine->safeAreaInsets(insets);
        engine->RunFrame();
        for (const auto& c : TopLayer()) {
            EXPECT_GE(c.box.left, insets.left - 0.5f) << c.name << " at " << w << "x" << h;
            EXPECT_GE(c.box.top, insets.top - 0.5f) << c.name << " at " << w << "x" << h;
            EXPECT_LE(c.box.left + c.box.width, static_cast<float>(w) - insets.right + 0.5f) << c.name;
            EXPECT_LE(c.box.top + c.box.height, static_cast<float>(h) - insets.bottom + 0.5f) << c.name;
        }
    }
    // Cleared so that the dialogs below are laid out on the whole screen again.
    engine->safeAreaInsets({});
    Key(engine::Key::Escape);
    ExpectLaidOut("the quit question", {"DialogYesButton", "DialogNoButton"});
    // The first Escape opened the quit question and this one closes it, so that the gate is not
    // asked for over another dialog.
    Key(engine::Key::Escape);
    ASSERT_NE(ParentalGate::Ask(ShellScenes::UI_LAYER, [] {}), nullptr);
    ExpectLaidOut("the parental gate", {"GateDigit0", "GateDigit9", "GateClose"});
    ParentalGate::Open()->Cancel();
    // One frame after the cancel lets the gate go before the language panel opens; TopLayer looks
    // only inside the current modal.
    engine->RunFrame();
    ASSERT_NE(LanguagePanel::Show(ShellScenes::UI_LAYER), nullptr);
    ExpectLaidOut("the language panel", {"LanguageEn", "LanguageHi", "LanguageClose"});
}

TEST_P(ScreenShapes, TheSlateItsMenuAndAnInterstitial) {
    Open(scenes::SlateScene::NAME);
    ExpectLaidOut("slate", {"HomeButton", "UndoButton", "OpenButton", "Size6_Button", "GreenColorButton", kBanner});
    Tap("OpenButton");
    Seconds(0.4);
    ExpectLaidOut("slate, menu open", {"ChalkslateButton", "MathButton", "ShareButton", "RateUsButton", "OpenButton", kBanner});
    Tap("OpenButton");
    Seconds(0.4);
    auto* ads = AdsController::Instance();
    // Ends the test here when there is no controller or no advert loaded, before the pointer is
    // used.
    ASSERT_TRUE(ads && ads->IsInterstitialAdLoad());
    // The advert must outlast the check, which runs two frames at each of nine sizes, so no
    // closing time is set.
    services::HouseAdsSdk::CloseShownAfter(std::nullopt);
    ads->ShowInterstitialAd();
    engine->RunFrame();
    ExpectLaidOut("interstitial", {"Interstitial_Close"});
}

TEST_P(ScreenShapes, TheGalleryWithSeveralDrawings) {
    MakeDrawings(4);
    Open(scenes::GalleryScene::NAME);
    ExpectLaidOut("gallery", {"Card1", "Card4", "BackButton", kBanner}, true);
    // Adds to the four drawings already stored, making eight, which is enough for NextButton to be
    // expected beside Card1 and Card6.
    MakeDrawings(4);  // a second page
    Open(scenes::GalleryScene::NAME);
    ExpectLaidOut("gallery, two pages", {"Card1", "Card6", "BackButton", "NextButton", kBanner}, true);
    Tap("Card1");
    ExpectLaidOut("gallery viewer", {"CloseButton", "DrawOnButton", "SavePictureButton", "DeleteButton", kBanner});
}

TEST_P(ScreenShapes, TheLettersScreenItsDotsAndTheLetterGrid) {
    Open(scenes::LettersScene::NAME);
    ExpectLaidOut("letters", {"HomeButton", "LetterButton", "WordButton", "PreviousButton", "NextButton",
                              "CapsButton", "DotsButton", "GridButton", kBanner});
    ExpectDotsClear();
    // The tap aims at where the button is now; ExpectDotsClear has left the screen at 1280x720.
    Tap("GridButton");
    ExpectLaidOut("letter grid", {"Cell_A", "Cell_Z", "GridCloseButton", "GridOpenAllButton", kBanner});
}

// The language code ends each test's name, so a report tells which language failed. GoogleTest
// takes only letters, digits and underscores there, so a code such as "pt-BR" would need changing
// first.
INSTANTIATE_TEST_SUITE_P(Languages, ScreenShapes, ::testing::Values("en", "hi"),
                         [](const auto& language) { return std::string(language.param); });
