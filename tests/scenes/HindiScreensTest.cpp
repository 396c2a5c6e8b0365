// Under Hindi every word a screen shows is Hindi: each label drawn, found through the screens'
// objects, has no Latin letter but in names in quotes and the catalogues' own letters and words,
// and what the dump and scripts read of it stays the English.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "board/DrawingExporter.h"
#include "db/DrawingStore.h"
#include "learn/LearnFixture.h"
#include "platform/engine/DataFolders.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Translation.h"
#include "platform/headless/HeadlessBackend.h"
#include "platform/services/HouseAdsSdk.h"
#include "platform/ui/AlertDialog.h"
#include "platform/ui/BoxCollider.h"
#include "platform/ui/Label.h"
#include "platform/ui/Notice.h"
#include "scenes/GalleryScene.h"
#include "scenes/HomeScenes.h"
#include "scenes/LettersScene.h"
#include "scenes/SlateScene.h"
#include "shell/AdsController.h"
#include "shell/ParentalGate.h"
#include "shell/ShellScenes.h"
#include "support/EveryScene.h"

namespace {
// U+0900 to U+097F: E0 A4 80 to E0 A5 BF in UTF-8.
bool HasDevanagari(const std::string& s) {
    // The bound is written as i + 1 < size so that an empty or one-byte string skips the loop
    // instead of wrapping below zero. A byte E0 can only begin a character in UTF-8, so a match
    // cannot start in the middle of one: क is E0 A4 95 and matches at once, while a curly quote,
    // E2 80 9C, does not. The casts matter where char is signed, since E0 would then compare as
    // -32.
    for (size_t i = 0; i + 1 < s.size(); ++i)
        if (static_cast<unsigned char>(s[i]) == 0xE0 &&
            (static_cast<unsigned char>(s[i + 1]) == 0xA4 || static_cast<unsigned char>(s[i + 1]) == 0xA5))
            return true;
    return false;
}

// The Latin letters outside quotes, where names stand ("Drawing 2026-12-30 ... .png").
std::string LatinOutsideQuotes(const std::string& s) {
    std::string latin;
    // Every straight quote flips this, so in "Drawing 1" A only the last A is collected. A quote
    // left open exempts the rest of the string, and curly quotes, being several bytes long, flip
    // nothing.
    bool quoted = false;
    for (char c : s) {
        if (c == '"') quoted = !quoted;
        if (!quoted && ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) latin += c;
    }
    return latin;
}

// The catalogues' content, English by design: the letter traced, its word, the case switch and
// the grid's letters, the home card's "Aa".
bool IsContent(const engine::GameObject* o) {
    // Names are compared whole, except the grid's cells, which are matched by their prefix. A
    // content label renamed in a scene drops out of this list and then fails the check for Latin
    // letters.
    const std::string& n = o->name();
    return n == "LetterLabel" || n == "WordLabel" || n == "CapsLabel" || n == "OpenAllLabel" ||
           n == "OpenLettersButtonMark" || n.rfind("CellLetter_", 0) == 0;
}
}  // namespace

class HindiScreens : public LearnFixture {
protected:
    // Borrowed: the engine owns the backend, so this pointer is good only from SetUp until
    // TearDown resets the engine.
    headless::HeadlessBackend* backend = nullptr;
    std::unique_ptr<engine::Engine> engine;
    // Where the last Press landed, so that Release lifts the finger at the same point even if the
    // object has since moved, been covered or gone.
    engine::Vec2 pressed_{};

    void SetUp() override {
        LearnFixture::SetUp();
        testsupport::RegisterEveryScene();
        // Set before the engine exists, so that pictures saved by the test go under the fixture's
        // own folder and not the user's. TearDown removes the variable rather than restoring an
        // earlier value.
        ASSERT_EQ(setenv("XDG_PICTURES_DIR", (dir / "Pictures").c_str(), 1), 0);
        // The language is chosen before any scene is loaded. A fatal failure here skips the test
        // body but still runs TearDown, which copes with an engine that was not made yet.
        ASSERT_TRUE(engine::UseLanguage("hi", engine::DataFolders::Catalogues()))
            << "no Hindi catalogue in " << engine::DataFolders::Catalogues();
        auto b = std::make_unique<headless::HeadlessBackend>(1280, 720);
        backend = b.get();
        engine = std::make_unique<engine::Engine>(std::move(b));
    }
    void TearDown() override {
        // The order counts: the engine and its scenes go first, so that no scene object is left to
        // use the exporter or the store once they are closed.
        engine.reset();
        DrawingExporter::Finish();
        DrawingStore::CloseShared();
        // The language belongs to the process and not to the engine, so without this a later test
        // in the same program would start in Hindi.
        engine::UseLanguage("en", {});
        unsetenv("XDG_PICTURES_DIR");
        services::HouseAdsSdk::ResetSettings();
        LearnFixture::TearDown();
    }

public:
    // The helpers from here on are public because the test's table calls them through a
    // HindiScreens reference from lambdas in a derived class, where protected members would be out
    // of reach.
    void Open(const std::string& scene) {
        engine->LoadSceneNow(scene);
        Seconds(0.5);  // the banner has loaded
    }
    void Frame() { engine->RunFrame(); }
    void Seconds(double s) {
        // Time is the engine's own clock, read after each frame. The small tolerance keeps
        // rounding in the added frame times from costing one frame more.
        const double until = engine->time() + s;
        while (engine->time() < until - 1e-9) engine->RunFrame();
    }
    void Pointer(engine::InputEvent::Type type, float x, float y) {
        // One event goes in per frame, so a press and its release are seen in two different
        // frames, as a finger would give them.
        backend->Push({type, 0, x, y});
        engine->RunFrame();
    }
    engine::GameObject* Object(const std::string& name) const {
        auto* o = engine->Find(name);
        // Throws instead of using ASSERT, which cannot leave a function that returns a value.
        // GoogleTest reports the exception as a failure and ends the test body, so the steps after
        // it do not run on a wrong screen.
        if (!o) throw std::runtime_error("no object '" + name + "'");
        return o;
    }
    // Presses the middle of the object's collider, until Release; a tap lets go in the next frame.
    void Press(const std::string& name) {
        auto* collider = Object(name)->GetComponent<ui::BoxCollider>();
        if (!collider) throw std::runtime_error("'" + name + "' takes no touch");
        // value() throws when the collider has no bounds on screen, which ends the test in the
        // same way as a missing object.
        const auto b = collider->ScreenBounds().value();
        pressed_ = {b.left + b.width / 2, b.top + b.height / 2};
        Pointer(engine::InputEvent::Type::PointerDown, pressed_.x, pressed_.y);
    }
    void Release() { Pointer(engine::InputEvent::Type::PointerUp, pressed_.x, pressed_.y); }
    void Tap(const std::string& name) {
        Press(name);
        Release();
    }
    void BackKey() {
        engine::InputEvent e;
        e.type = engine::InputEvent::Type::KeyDown;
        e.key = engine::Key::Escape;
        backend->Push(e);
        engine->RunFrame();
    }
    // A stroke of `points` across the slate; the finger stays down when `lift` is false.
    void Stroke(float y, int points = 8, bool lift = true) {
        Pointer(engine::InputEvent::Type::PointerDown, 400, y);
        // The moves spread evenly over 320 pixels and zigzag by 20, one frame to each. With y 300
        // and 8 points they go to (440, 320), (480, 300) and so on to (720, 300); with 400 points
        // the step is 0.8 pixel and the stroke takes 402 frames with its press and lift.
        for (int k = 1; k <= points; ++k)
            Pointer(engine::InputEvent::Type::PointerMove, 400 + 320.0f * k / points, y + 20.0f * (k % 2));
        if (lift) Pointer(engine::InputEvent::Type::PointerUp, 720, y);
    }
    void Answer(int button) {
        auto* dialog = ui::AlertDialog::Open();
        if (!dialog) throw std::runtime_error("no dialog open");
        // Buttons count from 0. In the table below 0 is the answer that goes ahead and 1 the one
        // that declines, so the quit questions are answered with 1 to keep the run going.
        dialog->Choose(button);
        Seconds(0.1);
    }

    // Every label drawn now has its words checked; those of `expected` (in English) must be
    // among them, in Hindi.
    void ExpectHindi(const std::vector<std::string>& expected) {
        // Keyed by the English text, so the table can name a label by its words. Two labels with
        // the same text share an entry and the later one stands, but both have had their letters
        // checked by then.
        std::map<std::string, std::string> drawn;
        engine->ForEachObject([&](engine::GameObject* o) {
            auto* l = o->GetComponent<ui::Label>();
            if (!l || !l->enabled() || !o->activeInHierarchy() || o->IsDestroyRequested() || l->shown().empty() ||
                l->FinalAlpha() <= 0.01f)
                return;
            // This comes before the content is let off, so the catalogues' letters and words are
            // held to it too. Content labels do not enter the map, and a text shown only by one of
            // them would count as not shown.
            EXPECT_FALSE(HasDevanagari(l->text())) << o->Path() << ": what the dump reads stays English";
            if (IsContent(o)) return;
            EXPECT_EQ(LatinOutsideQuotes(l->shown()), "") << o->Path() << " shows \"" << l->shown() << "\"";
            drawn[l->text()] = l->shown();
        });
        for (const auto& english : expected) {
            // The whole text of a label must match, not a part of it. The Devanagari test adds to
            // the Latin one above: a translation of digits or signs alone has no Latin letter, yet
            // it is not Hindi.
            const auto it = drawn.find(english);
            if (it == drawn.end())
                ADD_FAILURE() << "\"" << english << "\" is not shown";
            else
                EXPECT_TRUE(HasDevanagari(it->second)) << "\"" << english << "\" shows \"" << it->second << "\"";
        }
    }
};

TEST_F(HindiScreens, EveryWordOfEveryScreenIsHindi) {
    using Self = HindiScreens;
    using Texts = std::vector<std::string>;
    struct Screen {
        const char* name;
        std::function<void(Self&)> show;
        Texts expected;  // what the screen shows, in English
    };
    // One run through the screens, each going on from the one before.
    const std::vector<Screen> screens = {
        {"home",
         [](Self& t) { t.Open(ShellScenes::MODE_SCENE); },
         {"Tallyhop Slate", "My drawings", "Tallyhop: draw, play, learn!"}},
        {"the quit question", [](Self& t) { t.BackKey(); }, {"Quit", "Do you want to quit the game?", "Yes", "No"}},
        {"the parental gate",
         [](Self& t) {
             // Declines the quit question left open by the screen before, then asks for the gate
             // with a callback that does nothing, since only its words matter here.
             t.Answer(1);
             ParentalGate::Ask(ShellScenes::UI_LAYER, [] {});
             t.Frame();
         },
         {"For grown-ups: type the answer"}},
        {"loading", [](Self& t) { t.Open(ShellScenes::LOADING_SCENE); }, {"Loading..."}},
        {"the slate while a stroke is drawn",
         [](Self& t) {
             t.Open(scenes::SlateScene::NAME);
             // The finger stays down, because the label reads "Recording" only during the stroke.
             // The next screen's first step lifts it.
             t.Stroke(300, 8, false);
         },
         {"Recording", "Loop OFF"}},
        {"the slate after a stroke",
         [](Self& t) {
             t.Pointer(engine::InputEvent::Type::PointerUp, 720, 320);
             t.Frame();
         },
         {"Play", "Loop OFF"}},
        {"the slate's loop", [](Self& t) { t.Tap("PlayInLoopButton"); }, {"Loop ON"}},
        {"the slate's menu",
         [](Self& t) {
             // A second tap turns the loop off again, so that the later screens start from the
             // state before it.
             t.Tap("PlayInLoopButton");
             t.Seconds(3);
             t.Tap("OpenButton");
             t.Seconds(0.4);
         },
         {"Slate", "English", "Hindi", "Maths", "My drawings"}},
        {"the exit panel",
         [](Self& t) {
             t.Tap("OpenButton");
             t.Seconds(0.4);
             t.Tap("HomeButton");
             t.Frame();
         },
         {"Go back to the home screen?", "Yes", "No"}},
        {"the notice of a full device",
         [](Self& t) {
             t.Tap("NoExitButton");
             auto& store = DrawingStore::Shared();
             // Writes out what is pending before growth is limited, so that only the strokes below
             // meet the full store.
             store.Flush();
             store.LimitGrowthForTesting(true);
             // Stops at the first notice and gives up after six strokes. If none has come by then,
             // ExpectHindi reports the text as not shown.
             for (int k = 0; k < 6 && !ui::Notice::Current(); ++k) {
                 t.Stroke(200 + 40.0f * static_cast<float>(k), 400);  // each needs pages of its own
                 store.Flush();
                 t.Frame();
             }
         },
         {"The device is full. New drawings stay on the slate and are saved when there is room."}},
        {"the quit question with drawings unsaved",
         [](Self& t) { t.BackKey(); },
         {"Quit",
          "The last drawings could not be saved, and they are lost if you quit. Do you want to quit the game?"}},
        {"an interstitial advert",
         [](Self& t) {
             t.Answer(1);
             // Room is given back and the held drawings are written before the slate is wiped, so
             // the gallery screens below have something to show.
             DrawingStore::Shared().LimitGrowthForTesting(false);
             DrawingStore::Shared().Flush();
             t.Tap("ReplayButton");  // the wiped drawing goes to the gallery
             t.Seconds(1.6);
             auto* ads = AdsController::Instance();
             if (!ads || !ads->IsInterstitialAdLoad()) throw std::runtime_error("no interstitial loaded");
             // With no closing time set, the advert is still up when its labels are read; the next
             // screen closes it by its own button.
             services::HouseAdsSdk::CloseShownAfter(std::nullopt);
             ads->ShowInterstitialAd();
             t.Frame();
         },
         {"Tallyhop Slate", "Close"}},
        {"the gallery",
         [](Self& t) {
             t.Tap("Interstitial_Close");
             t.Open(scenes::GalleryScene::NAME);
         },
         {"My drawings"}},  // and the card's date, its month in Hindi
        {"the gallery's viewer",
         [](Self& t) {
             t.Tap("Card1");
             t.Seconds(3);
         },
         {"Back", "Draw", "Save picture", "Save replay", "Hold to delete"}},
        {"the question before a picture is saved",
         [](Self& t) { t.Tap("SavePictureButton"); },
         {"Save a picture?", "Save", "Cancel"}},
        {"the word on the saved picture",
         [](Self& t) {
             t.Answer(0);
             // The export is waited for before more frames run, since engine time passing says
             // nothing about whether the file is done. The frames after it let the dialog with the
             // result appear.
             DrawingExporter::Shared().Wait();
             t.Seconds(0.1);
         },
         {"Picture", "OK"}},
        {"the question before a replay is saved",
         [](Self& t) {
             t.Answer(0);
             t.Tap("SaveReplayButton");
         },
         {"Save a replay?", "Save", "Cancel"}},
        {"the delete button held",
         [](Self& t) {
             t.Answer(1);
             // Pressed and not released: the hold goes on into the next screen, where two more
             // seconds bring it to about two and a half and raise the question.
             t.Press("DeleteButton");
             t.Seconds(0.5);
         },
         {"Keep holding"}},
        {"the question before a drawing is deleted",
         [](Self& t) {
             t.Seconds(2);
             t.Release();
         },
         {"Delete this drawing?", "It will be gone for good.", "Delete", "Keep"}},
        {"the gallery without drawings",
         [](Self& t) { t.Answer(0); },
         {"No drawings yet: a wiped slate keeps its drawing here."}},
        // Only the catalogue's letters and words, stars and dots.
        {"the letters", [](Self& t) { t.Open(scenes::LettersScene::NAME); }, {}},
        {"the letter grid",
         [](Self& t) {
             t.Tap("GridButton");
             t.Seconds(0.5);
         },
         {}},
    };
    for (const auto& s : screens) {
        SCOPED_TRACE(s.name);
        s.show(*this);
        ExpectHindi(s.expected);
        // Expectations that fail do not end the test by themselves, so the loop stops here and the
        // trace names the screen that went wrong first.
        if (HasFailure()) return;  // the next screens go on from this one
    }
}
