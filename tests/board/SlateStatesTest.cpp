// What the slate shows while a loop plays, a duster wipes or a kept drawing is drawn on: one
// table of states, the child's action and what the child sees afterwards.
#include <cmath>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "BoardFixture.h"
#include "platform/services/HouseAdsSdk.h"
#include "scenes/GalleryScene.h"

namespace {

class SlateStates;
using Step = std::function<void(SlateStates&)>;

struct Expected {
    bool dimmed;                      // undo and wipe faded: a playback runs
    std::string shaken;               // the one object that shook, or none
    bool loopPulses;                  // the loop button swelled
    int recorded;                     // strokes in the recordings
    int onSlate;                      // stroke objects on the slate
    std::vector<int> galleryStrokes;  // each kept drawing's strokes, newest first
    bool playShown;
    bool sideShown;  // sound, wipe and undo
    bool looping;
};

struct Case {
    const char* name;
    Step state;
    Step action;
    Expected expected;
};
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class SlateStates : public BoardFixture, public ::testing::WithParamInterface<Case> {
public:
    // Objects whose movement a case looks at, and the loop button's swell.
    struct Motion {
        std::string shaken;
        int shakers = 0;
        bool pulsed = false;
        bool settled = true;  // everything back where it started
    };

    void SetUp() override {
        BoardFixture::SetUp();
        scenes::RegisterGalleryScene();
        services::HouseAdsSdk::LoadsSucceed(false);  // no interstitial over the wipes
    }
    void TearDown() override {
        services::HouseAdsSdk::LoadsSucceed(true);
        BoardFixture::TearDown();
    }

    // Runs the action and 0.7 s after it (a shake and a pulse last less), watching what moves on
    // the slate; an action that starts elsewhere is only run.
    Motion Watch(const Step& action) {
        if (engine->sceneName() != scenes::SlateScene::NAME) {
            action(*this);
            Frames(1);
            return {};
        }
        const char* shakers[] = {"BackGround", "UndoButton", "ReplayButton", "PlayInLoopButton"};
        std::vector<engine::Vec3> rest;
        for (const char* name : shakers) rest.push_back(Object(name)->localPosition());
        const engine::Vec3 restScale = Object("PlayInLoopButton")->localScale();
        std::vector<float> moved(rest.size(), 0);
        float swell = 0;
        auto sample = [&] {
            for (size_t i = 0; i < rest.size(); ++i) {
                const engine::Vec3 d = Object(shakers[i])->localPosition() - rest[i];
                moved[i] = std::max(moved[i], std::abs(d.x) + std::abs(d.y));
            }
            swell = std::max(swell, std::abs(Object("PlayInLoopButton")->localScale().x - restScale.x));
        };
        action(*this);
        sample();
        const double end = engine->time() + 0.7;
        while (engine->time() < end) {
            Frames(1);
            sample();
        }
        Motion m;
        for (size_t i = 0; i < rest.size(); ++i) {
            if (moved[i] > 1.0f) {
                m.shaken = shakers[i];
                ++m.shakers;
            }
            m.settled = m.settled && Object(shakers[i])->localPosition() == rest[i];
        }
        m.pulsed = swell > 0.05f;
        m.settled = m.settled && Object("PlayInLoopButton")->localScale() == restScale;
        return m;
    }

    bool Faded(const std::string& name) { return Part<ui::Widget>(Object(name)).alpha() < 0.7f; }

    std::vector<int> GalleryStrokes() {
        std::vector<int> out;
        for (const auto& d : DrawingStore::Shared().Gallery(0, 100)) out.push_back(d.strokes);
        return out;
    }

    // Shared by the table's steps.
    using BoardFixture::Frames;
    using BoardFixture::RunTo;
    using BoardFixture::RunUntil;
    using BoardFixture::Stroke;
    using BoardFixture::Tap;
    using SlateFixture::Canvas;
    using SlateFixture::Down;
    using SlateFixture::Move;
    using SlateFixture::Screen;
    double Now() const { return engine->time(); }
    void AwaitSlate() {
        RunUntil([&] { return engine->sceneName() == scenes::SlateScene::NAME; }, 1, "the slate");
        Frames(1);
    }
    void OpenGallery() {
        engine->LoadSceneNow(scenes::GalleryScene::NAME);
        Frames(1);
    }
    void Restart() {
        engine.reset();
        DrawingStore::CloseShared();
        Launch();
    }
    void AwaitDusterEnd() {
        RunUntil([&] { return !Canvas().wiping(); }, 3, "the duster's end");
    }
};

// States.
void LoopRunning(SlateStates& t) {
    t.Stroke(3);
    t.Stroke(4, 60);
    t.Tap("PlayInLoopButton");
    t.RunTo(t.Now() + 0.3);
}
void LoopSwitchedOffAndOver(SlateStates& t) {
    t.Stroke(3);
    t.Stroke(4, 60);
    t.Tap("PlayInLoopButton");
    t.Tap("PlayInLoopButton");
    t.RunUntil([&] { return !t.Canvas().playing(); }, 3, "the pass's end");
}
void Wiping(SlateStates& t) {
    t.Stroke(3);
    t.Tap("ReplayButton");
}
// One kept drawing of one stroke, open in the gallery; the slate has three of its own.
void KeptDrawingOpen(SlateStates& t) {
    t.Stroke(3, 200);
    t.Tap("ReplayButton");
    t.AwaitDusterEnd();
    for (float y : {100.0f, 0.0f, -100.0f}) t.Stroke(3, y);
    t.OpenGallery();
    t.Tap("Card1");
}

// Actions.
void TouchBoard(SlateStates& t) { t.Stroke(3, -120); }
void Tapping(SlateStates& t, const char* name) { t.Tap(name); }
void DrawUnderDusterAndKeepFingerDown(SlateStates& t) {
    t.Down(t.Screen(-300, -80));
    t.Move(t.Screen(-280, -80));
}
// The ghost case: a stroke drawn under the duster, then the loop; seen once the duster has
// passed, in the loop's first pass.
void DrawUnderDusterThenLoop(SlateStates& t) {
    const double t0 = t.Now();
    t.Stroke(5, -80);
    t.Tap("PlayInLoopButton");
    t.RunTo(t0 + 0.7);
}
// Seen after the duster, while the pass still runs.
void DrawUnderDusterThenPlay(SlateStates& t) {
    const double t0 = t.Now();
    t.Stroke(5, -80);
    t.Tap("PlayButton");
    t.RunTo(t0 + 0.7);
}
void DrawOn(SlateStates& t) {
    t.Tap("DrawOnButton");
    t.AwaitSlate();
}
void DrawOnAddAStrokeAndWipe(SlateStates& t) {
    DrawOn(t);
    t.Stroke(3, -200);
    t.Tap("ReplayButton");
    t.AwaitDusterEnd();
}
void DrawOnAndRestart(SlateStates& t) {
    DrawOn(t);
    t.Restart();
}

const Case kCases[] = {
    // name, state, action,
    //   {dimmed, shaken, loopPulses, recorded, onSlate, galleryStrokes, playShown, sideShown, looping}
    {"LoopTouchBoard", LoopRunning, TouchBoard, {true, "BackGround", true, 2, 2, {}, false, true, true}},
    {"LoopTapUndo",
     LoopRunning,
     [](SlateStates& t) { Tapping(t, "UndoButton"); },
     {true, "UndoButton", true, 2, 2, {}, false, true, true}},
    {"LoopTapWipe",
     LoopRunning,
     [](SlateStates& t) { Tapping(t, "ReplayButton"); },
     {true, "ReplayButton", true, 2, 2, {}, false, true, true}},
    // A crayon still works during the loop and is no attempt at anything paused.
    {"LoopTapCrayon",
     LoopRunning,
     [](SlateStates& t) { Tapping(t, "RedColorButton"); },
     {true, "", false, 2, 2, {}, false, true, true}},
    {"LoopOverTapUndo",
     LoopSwitchedOffAndOver,
     [](SlateStates& t) { Tapping(t, "UndoButton"); },
     {false, "", false, 1, 1, {}, true, true, false}},
    {"WipeTapLoop",
     Wiping,
     [](SlateStates& t) { Tapping(t, "PlayInLoopButton"); },
     {true, "", false, 0, 0, {1}, false, false, true}},
    {"WipeFingerDown", Wiping, DrawUnderDusterAndKeepFingerDown, {false, "", false, 0, 2, {1}, true, false, false}},
    {"WipeDrawThenLoop", Wiping, DrawUnderDusterThenLoop, {true, "", false, 1, 1, {1}, false, true, true}},
    {"WipeDrawThenPlay", Wiping, DrawUnderDusterThenPlay, {true, "", false, 1, 1, {1}, false, false, false}},
    {"DrawOn", KeptDrawingOpen, DrawOn, {false, "", false, 1, 1, {3, 1}, true, true, false}},
    {"DrawOnThenKeep",
     KeptDrawingOpen,
     DrawOnAddAStrokeAndWipe,
     {false, "", false, 0, 0, {2, 3, 1}, false, true, false}},
    {"DrawOnThenRestart", KeptDrawingOpen, DrawOnAndRestart, {false, "", false, 1, 1, {3, 1}, true, true, false}},
};

}  // namespace

TEST_P(SlateStates, ShowWhatTheSlateDoes) {
    const Case& c = GetParam();
    const Expected& x = c.expected;
    c.state(*this);
    const Motion motion = Watch(c.action);
    auto& canvas = Canvas();

    EXPECT_EQ(Faded("UndoButton"), x.dimmed);
    EXPECT_EQ(Faded("ReplayButton"), x.dimmed);
    EXPECT_EQ(motion.shaken, x.shaken);
    EXPECT_LE(motion.shakers, 1) << "only the tried object shakes";
    EXPECT_EQ(motion.pulsed, x.loopPulses);
    EXPECT_TRUE(motion.settled) << "what shook or swelled is back in its place";
    EXPECT_EQ(static_cast<int>(canvas.strokes().size()), x.recorded);
    int onSlate = 0;
    for (const auto& s : canvas.strokeObjects()) onSlate += s.get() ? 1 : 0;
    EXPECT_EQ(onSlate, x.onSlate);
    EXPECT_EQ(GalleryStrokes(), x.galleryStrokes);
    EXPECT_EQ(Active("PlayButton"), x.playShown);
    EXPECT_EQ(SideButtonsShown(), x.sideShown);
    EXPECT_EQ(canvas.looping(), x.looping);
}

INSTANTIATE_TEST_SUITE_P(Table, SlateStates, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& p) { return std::string(p.param.name); });
