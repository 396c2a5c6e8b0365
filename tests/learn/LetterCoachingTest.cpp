// The letters screen as a child who cannot read meets it, in-process on the headless backend:
// what it says and plays, the guide, ink that found nothing, and the locked letters.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/CatalogueFixture.h"
#include "learn/Confetti.h"
#include "learn/InkFade.h"
#include "learn/LearnFixture.h"
#include "learn/LetterProgress.h"
#include "learn/LetterTracingScript.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Errors.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Translation.h"
#include "platform/headless/HeadlessBackend.h"
#include "platform/services/HouseAdsSdk.h"
#include "platform/ui/BoxCollider.h"
#include "platform/ui/Label.h"
#include "platform/ui/Sprite.h"
#include "prefs/Settings.h"
#include "scenes/HomeScenes.h"
#include "scenes/LettersScene.h"
#include "shell/ParentalGate.h"
#include "shell/ShellRegistration.h"
#include "support/TempFolder.h"

namespace {

class LetterCoaching : public LearnFixture {
protected:
    headless::HeadlessBackend* backend = nullptr;
    std::unique_ptr<engine::Engine> engine;

    void SetUp() override {
        LearnFixture::SetUp();
        services::HouseAdsSdk::UseHeadlessSettings();
        scenes::RegisterHomeScenes();
        scenes::RegisterLettersScene();
        shell::RegisterTemplates();
    }
    void TearDown() override {
        engine.reset();
        services::HouseAdsSdk::ResetSettings();
        LearnFixture::TearDown();
    }
    void Open() {
        auto b = std::make_unique<headless::HeadlessBackend>(1280, 720);
        backend = b.get();
        engine = std::make_unique<engine::Engine>(std::move(b));
        engine->LoadSceneNow(scenes::LettersScene::NAME);
        engine->RunFrame();
    }
    void Seconds(double s) {
        const double until = engine->time() + s;
        while (engine->time() < until - 1e-9) engine->RunFrame();
    }
    engine::GameObject& Object(const std::string& name) const {
        auto* o = engine->Find(name);
        if (!o) throw engine::KeyNotFoundError("no object '" + name + "' on the letters screen");
        return *o;
    }
    template <class T>
    static T& Part(const engine::GameObject& o) {
        auto* t = o.GetComponent<T>();
        if (!t) throw engine::KeyNotFoundError("a part missing on '" + o.name() + "'");
        return *t;
    }
    LetterTracingScript& Script() const { return Part<LetterTracingScript>(Object("LettersScreen")); }
    engine::Vec2 CentreOf(const engine::GameObject* o) {
        auto* w = o->GetComponent<ui::BoxCollider>();
        const auto b = w ? w->ScreenBounds() : Part<ui::Sprite>(*o).ScreenBounds();
        EXPECT_TRUE(b) << o->name();
        return {b->left + b->width / 2, b->top + b->height / 2};
    }
    void Push(engine::InputEvent::Type type, engine::Vec2 at) {
        backend->Push({type, 0, at.x, at.y});
        engine->RunFrame();
    }
    void Press(engine::Vec2 at) {
        Push(engine::InputEvent::Type::PointerDown, at);
        Push(engine::InputEvent::Type::PointerUp, at);
    }
    void Tap(const std::string& name) { Press(CentreOf(&Object(name))); }
    // The shown letter's dots, in order.
    std::vector<engine::GameObject*> Dots() {
        std::vector<engine::GameObject*> dots;
        engine->ForEachObject([&](engine::GameObject* o) {
            if (o->name().rfind("Dot_", 0) == 0 && o->activeInHierarchy()) dots.push_back(o);
        });
        std::sort(dots.begin(), dots.end(), [](auto* a, auto* b) {
            return std::stoi(a->name().substr(4)) < std::stoi(b->name().substr(4));
        });
        return dots;
    }
    int Strokes() {
        int n = 0;
        engine->ForEachObject([&](engine::GameObject* o) {
            if (o->name() == "GuideStroke" && o->activeInHierarchy()) ++n;
        });
        return n;
    }
    // The sounds played so far, taps on buttons left out.
    std::vector<std::string> Sounds() const {
        std::vector<std::string> out;
        for (const auto& e : engine->events())
            if (e["kind"] == "sound" && e["clip"] != "Sounds/onec/ButtonTap") out.push_back(e["clip"].text());
        return out;
    }
    static long Count(const std::vector<std::string>& sounds, const std::string& prefix) {
        return std::count_if(sounds.begin(), sounds.end(), [&](const auto& s) { return s.rfind(prefix, 0) == 0; });
    }
    // Answers the parental gate that is open.
    void PassGate() {
        auto* gate = ParentalGate::Open();
        ASSERT_NE(gate, nullptr);
        for (const char digit : std::to_string(gate->answer())) Press(CentreOf(gate->DigitButton(digit - '0')));
        engine->RunFrame();
        EXPECT_EQ(ParentalGate::Open(), nullptr);
    }
    bool Locked(const std::string& id) const { return Object("CellLock_" + id).activeInHierarchy(); }
    std::string Shown() const { return Part<ui::Label>(Object("LetterLabel")).text(); }
    int TrailLines() {
        int n = 0;
        engine->ForEachObject([&](engine::GameObject* o) {
            if (o->parent() && o->parent()->name() == "Trail" && !o->IsDestroyRequested()) ++n;
        });
        return n;
    }
};

}  // namespace

// "A" says itself as it opens; each dot plays one note, rising along its stroke, each stroke
// ends with a chime; the last dot brings the letter, then its word, then a sound a star, and
// "B" opens by itself inside 3 s.
TEST_F(LetterCoaching, ALetterSaysItselfEachDotSoundsAndAFinishedLetterMovesOn) {
    Open();
    EXPECT_EQ(Sounds(), std::vector<std::string>{"Sounds/Letters/A"});
    const auto dots = Dots();
    ASSERT_GE(dots.size(), 12u);
    const int strokes = Strokes();
    EXPECT_GE(strokes, 2) << "A has more than one stroke";
    for (size_t i = 0; i + 1 < dots.size(); ++i) Press(CentreOf(dots[i]));
    auto sounds = Sounds();
    EXPECT_EQ(Count(sounds, LetterTracingScript::NOTE_SOUND), static_cast<long>(dots.size() - 1));
    EXPECT_EQ(sounds[1], std::string(LetterTracingScript::NOTE_SOUND) + "1");
    EXPECT_EQ(sounds[2], std::string(LetterTracingScript::NOTE_SOUND) + "2") << "the notes rise";
    EXPECT_EQ(Count(sounds, LetterTracingScript::CHIME_SOUND), strokes - 1);
    EXPECT_EQ(Shown(), "A");

    const size_t before = Sounds().size();
    Press(CentreOf(dots.back()));
    EXPECT_EQ(Script().StarsLit(), 3);
    const double finished = engine->time();
    while (Shown() == "A" && engine->time() - finished < 3.0) engine->RunFrame();
    EXPECT_EQ(Shown(), "B") << "the next letter opens without a tap";
    EXPECT_LT(engine->time() - finished, 3.0);
    sounds = Sounds();
    const std::vector<std::string> praise(sounds.begin() + static_cast<long>(before), sounds.end());
    const std::string note = std::string(LetterTracingScript::NOTE_SOUND), chime = LetterTracingScript::CHIME_SOUND,
                      star = LetterTracingScript::STAR_SOUND;
    const std::vector<std::string> expected{praise.empty() ? "" : praise[0],
                                            chime,
                                            "Sounds/Letters/A",
                                            "Sounds/Words/Apple",
                                            "Sounds/Speech/en/Praise",
                                            star,
                                            star,
                                            star,
                                            "Sounds/Letters/B"};
    EXPECT_EQ(praise, expected);
    EXPECT_EQ(praise.empty() ? "" : praise[0].substr(0, note.size()), note);
    EXPECT_NE(engine->Find(Confetti::OBJECT_NAME), nullptr) << "a burst of confetti";
    Seconds(Confetti::DURATION);
    EXPECT_EQ(engine->Find(Confetti::OBJECT_NAME), nullptr) << "and it is gone";
}

// The praise is said in the chosen language, from a clip of its own for each (the build speaks
// them); the letters and their words stay English, as the catalogues are.
TEST_F(LetterCoaching, ThePraiseIsSaidInTheChosenLanguage) {
    TempFolder catalogues;
    testsupport::BuildCatalogue(catalogues.Path(), "hi", testsupport::kHindiPo);
    std::vector<std::filesystem::path> files;
    for (const char* language : {"en", "hi"}) {
        SCOPED_TRACE(language);
        ASSERT_TRUE(engine::UseLanguage(language, catalogues.Path()));
        Open();
        for (auto* dot : Dots()) Press(CentreOf(dot));
        Seconds(LetterTracingScript::STARS_AT + 0.1);
        const auto sounds = Sounds();
        const std::string clip = std::string("Sounds/Speech/") + language + "/Praise";
        EXPECT_EQ(Count(sounds, "Sounds/Speech/"), 1);
        EXPECT_EQ(Count(sounds, clip), 1) << "a clip that is missing is not played";
        EXPECT_EQ(Count(sounds, "Sounds/Words/Apple"), 1);
        if (const auto file = engine::Resources::Resolve(clip)) files.push_back(*file);
        engine.reset();
    }
    engine::UseLanguage("en", {});
    ASSERT_EQ(files.size(), 2u);
    EXPECT_NE(TempFolder::Read(files[0]), TempFolder::Read(files[1])) << "Hindi is not the English clip";
}

// A finger that moves on with "next" while the letter is praised is not taken back by it.
TEST_F(LetterCoaching, PreviousAndNextStillWorkWhileALetterIsPraised) {
    Open();
    for (auto* dot : Dots()) Press(CentreOf(dot));
    ASSERT_TRUE(Script().Finishing());
    Tap("NextButton");
    EXPECT_EQ(Shown(), "B");
    Tap("PreviousButton");
    EXPECT_EQ(Shown(), "A");
    Seconds(3.5);
    EXPECT_EQ(Shown(), "A") << "the praise of the letter left does not move on";
    EXPECT_EQ(Count(Sounds(), LetterTracingScript::STAR_SOUND), 0);
}

// Ink that found no dot fades away after the finger lifts and the next dot pulses; ink that
// collected dots stays.
TEST_F(LetterCoaching, InkThatCollectedNothingFadesAndTheNextDotPulses) {
    Open();
    Seconds(3);  // the opening guide has run
    const auto dots = Dots();
    const auto far = CentreOf(dots[dots.size() / 2]);
    Push(engine::InputEvent::Type::PointerDown, {far.x + 6, far.y + 6});
    Push(engine::InputEvent::Type::PointerMove, {far.x + 40, far.y + 10});
    Push(engine::InputEvent::Type::PointerUp, {far.x + 40, far.y + 10});
    EXPECT_EQ(Settings::get().iCollectPointCountInAlph, 0);
    EXPECT_TRUE(Script().Pulsing()) << "a stroke begun away from the next dot";
    EXPECT_EQ(TrailLines(), 1);
    Seconds(InkFade::DURATION + 0.1);
    EXPECT_EQ(TrailLines(), 0) << "the ink that found nothing is gone";

    const auto a = CentreOf(dots[0]), b = CentreOf(dots[2]);
    Push(engine::InputEvent::Type::PointerDown, a);
    Push(engine::InputEvent::Type::PointerMove, b);
    Push(engine::InputEvent::Type::PointerUp, b);
    EXPECT_EQ(Settings::get().iCollectPointCountInAlph, 3);
    EXPECT_FALSE(Script().Pulsing());
    Seconds(InkFade::DURATION + 0.1);
    EXPECT_EQ(TrailLines(), 1) << "good tracing stays";
}

// The guide glides along the first stroke when the letter opens, again after a while without
// a dot, three times in all; then the next dot pulses instead.
TEST_F(LetterCoaching, TheGuideShowsAtMostThreeTimesThenTheNextDotPulses) {
    Open();
    auto* guide = engine->Find("GuideDot");
    ASSERT_NE(guide, nullptr);
    EXPECT_EQ(Script().GuidesShown(), 1);
    const auto dots = Dots();
    const auto first = dots[0]->position();
    EXPECT_GT(Part<ui::Sprite>(*guide).alpha(), 0.0f);
    EXPECT_NEAR(guide->position().x, first.x, 1.0f);
    EXPECT_NEAR(guide->position().y, first.y, 1.0f);
    Seconds(TracingGuide::STEP * 4);
    EXPECT_LT(guide->position().y, first.y - 10) << "A's first stroke runs down from the apex";
    Seconds(TracingGuide::Duration(dots.size()));
    EXPECT_EQ(Part<ui::Sprite>(*guide).alpha(), 0.0f) << "hidden once through";
    EXPECT_FALSE(Script().Pulsing());
    Seconds(LetterTracingScript::GUIDE_AFTER + 0.1);
    EXPECT_EQ(Script().GuidesShown(), 2);
    Seconds(3 * (LetterTracingScript::GUIDE_AFTER + TracingGuide::Duration(dots.size())));
    EXPECT_EQ(Script().GuidesShown(), LetterTracingScript::GUIDE_SHOWS);
    EXPECT_TRUE(Script().Pulsing());
    const float s0 = Object("StartMarker").localScale().x;
    Seconds(0.2);
    EXPECT_NE(Object("StartMarker").localScale().x, s0) << "the marker on the next dot pulses";
}

// Locked tiles show a lock; a tap on one says the letter to trace first and makes it jump.
TEST_F(LetterCoaching, ALockedLetterSaysTheLetterThatOpensIt) {
    Open();
    // Half of A: one star, so B opens.
    const auto dots = Dots();
    for (size_t i = 0; i < dots.size() / 2; ++i) Press(CentreOf(dots[i]));
    Tap("GridButton");
    EXPECT_FALSE(Locked("A"));
    EXPECT_FALSE(Locked("B"));
    EXPECT_TRUE(Locked("C"));
    EXPECT_TRUE(Locked("Z"));
    struct Case {
        const char* tapped;
        const char* said;
        const char* jumps;
    };
    for (const Case& c : {Case{"Cell_C", "Sounds/Letters/B", "CellLetter_B"},
                          Case{"Cell_Q", "Sounds/Letters/B", "CellLetter_B"}}) {
        SCOPED_TRACE(c.tapped);
        Seconds(1);
        const size_t before = Sounds().size();
        Tap(c.tapped);
        Seconds(0.1);
        EXPECT_GT(Object(c.jumps).localScale().x, 1.05f);
        Seconds(LetterTracingScript::HINT_LETTER_AT);
        const auto sounds = Sounds();
        EXPECT_EQ(std::vector<std::string>(sounds.begin() + static_cast<long>(before), sounds.end()),
                  (std::vector<std::string>{"Sounds/Speech/en/First", c.said}));
        EXPECT_TRUE(Object("LetterGrid").activeInHierarchy()) << "the grid stays open";
    }
    Tap("Cell_B");
    EXPECT_EQ(Shown(), "B");
}

// With the sound turned off nothing of it plays: the letter, the dots, the praise, the locks.
TEST_F(LetterCoaching, TheSoundToggleSilencesAllOfIt) {
    Settings::get().isGameSoundActive(false);
    Open();
    for (auto* dot : Dots()) Press(CentreOf(dot));
    Seconds(3);
    EXPECT_EQ(Shown(), "B");
    Tap("GridButton");
    Tap("Cell_Z");
    Tap("GridCloseButton");
    int sounds = 0;
    for (const auto& e : engine->events()) sounds += e["kind"] == "sound";
    EXPECT_EQ(sounds, 0);
}

// Behind the gate a grown-up opens every letter; it lasts across a restart, leaves the child's
// own progress as it was, and turned off shows the locks as they were. A child's tap on the
// switch alone changes nothing.
TEST_F(LetterCoaching, AGrownUpOpensEveryLetterAndCanTurnItOffAgain) {
    Open();
    Tap("GridButton");
    Tap("GridOpenAllButton");
    ASSERT_NE(ParentalGate::Open(), nullptr);
    ParentalGate::Open()->Cancel();
    engine->RunFrame();
    EXPECT_TRUE(Locked("Z")) << "no answer, no change";
    Tap("GridOpenAllButton");
    PassGate();
    for (const char* id : {"B", "C", "Q", "Z"}) EXPECT_FALSE(Locked(id)) << id;
    EXPECT_EQ(Part<ui::Sprite>(Object("Cell_Z")).alpha(), 1.0f);

    engine.reset();
    Relaunch();
    Open();
    Tap("GridButton");
    EXPECT_FALSE(Locked("Z")) << "after a restart";
    Tap("Cell_Q");
    EXPECT_EQ(Shown(), "Q");
    EXPECT_FALSE(LetterProgress::IsOpen(LetterProgress::WORLD_CAPITALS, 1)) << "the child's own unlocks";
    EXPECT_EQ(LetterProgress::Stars(LetterProgress::WORLD_CAPITALS, 16), 0);

    Tap("GridButton");
    Tap("GridOpenAllButton");
    PassGate();
    EXPECT_FALSE(Locked("A"));
    for (const char* id : {"B", "Q", "Z"}) EXPECT_TRUE(Locked(id)) << id;
    EXPECT_EQ(Shown(), "A") << "Q is locked again: back to the child's own letter";
}
