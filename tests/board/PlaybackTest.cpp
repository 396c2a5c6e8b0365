#include <string>
#include <vector>

#include "BoardFixture.h"

namespace {
constexpr double kEps = 1e-9;

int VisiblePoints(const ChalkSlateDrawLine& c) {
    int n = 0;
    for (const auto& stroke : c.strokeObjects())
        if (stroke.get()) n += SlateFixture::Line(stroke).positionCount();
    return n;
}
}  // namespace

class Playback : public BoardFixture {};

// Every frame of a pass shows exactly the stroke objects and points whose time has come, so
// the pass neither drifts nor rounds waits up to frames, at any frame rate.
TEST_F(Playback, APassKeepsTheFixedPaceAtAnyFrameRate) {
    struct Case {
        double fps;
        std::vector<int> strokes;
        double length;
    } cases[] = {
        {60, {10, 20, 30}, 2.7},  {90, {10, 20, 30}, 2.7}, {144, {10, 20, 30}, 2.7},
        {60, {1}, 1.415},  // an invisible one-point stroke still costs 0.2 + 0.015 s
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fps << " fps, " << c.strokes.size() << " strokes");
        ForgetDrawings();
        Launch();
        backend->SetFps(c.fps);
        for (size_t k = 0; k < c.strokes.size(); ++k) Stroke(c.strokes[k], 100.0f - 40.0f * static_cast<float>(k));
        auto& canvas = Canvas();
        ASSERT_EQ(canvas.strokePoints().size(), c.strokes.size());
        const std::vector<std::vector<engine::Vec3>> recorded = canvas.strokePoints();

        Tap("PlayButton");
        const double t0 = engine->time();
        ASSERT_TRUE(canvas.playing());
        EXPECT_TRUE(canvas.strokeObjects().empty());

        // When each stroke object and each point is due, summed the way the waits are.
        std::vector<double> objectDue;
        std::vector<std::vector<double>> pointDue;
        double due = t0 + 0.2;
        for (int n : c.strokes) {
            due += 0.2;
            objectDue.push_back(due);
            pointDue.emplace_back();
            for (int i = 0; i < n; ++i) pointDue.back().push_back(due += 0.015);
        }
        const double end = due + 1.0;
        EXPECT_NEAR(end - t0, c.length, 1e-9);

        std::vector<double> firstSeen(c.strokes.size(), -1), lastSeen(c.strokes.size(), -1);
        while (canvas.playing()) {
            Frames(1);
            const double now = engine->time();
            ASSERT_LT(now, end + 1.0 / c.fps + kEps) << "the pass overran";
            if (!canvas.playing()) break;
            size_t objects = 0;
            int points = 0;
            for (size_t x = 0; x < objectDue.size(); ++x) {
                if (objectDue[x] <= now + kEps) ++objects;
                for (double d : pointDue[x])
                    if (d <= now + kEps) ++points;
            }
            ASSERT_EQ(canvas.strokeObjects().size(), objects) << "at " << now - t0;
            ASSERT_EQ(VisiblePoints(canvas), points) << "at " << now - t0;
            for (size_t x = 0; x < canvas.strokeObjects().size(); ++x) {
                const int count = Line(canvas.strokeObjects()[x]).positionCount();
                if (count >= 1 && firstSeen[x] < 0) firstSeen[x] = now;
                if (count == c.strokes[x] && lastSeen[x] < 0) lastSeen[x] = now;
            }
        }
        // It ends in the first frame at or after its length: within one frame.
        const double took = engine->time() - t0;
        EXPECT_GE(took, c.length - kEps);
        EXPECT_LT(took, c.length + 1.0 / c.fps);

        // On average over a stroke each point came 0.015 s after the one before it.
        for (size_t x = 0; x < c.strokes.size(); ++x) {
            if (c.strokes[x] < 2) continue;
            const double gaps = c.strokes[x] - 1;
            EXPECT_NEAR((lastSeen[x] - firstSeen[x]) / gaps, 0.015, 1.0 / c.fps / gaps) << "stroke " << x;
        }
        // The slate holds one rebuilt stroke per recording, in its colour, width and points.
        ASSERT_EQ(canvas.strokeObjects().size(), c.strokes.size());
        EXPECT_EQ(canvas.strokePoints(), recorded);
        for (size_t x = 0; x < c.strokes.size(); ++x) {
            auto& l = Line(canvas.strokeObjects()[x]);
            ASSERT_EQ(l.positionCount(), c.strokes[x]);
            for (int i = 0; i < l.positionCount(); ++i)
                EXPECT_EQ(l.GetPosition(i), recorded[x][static_cast<size_t>(i)]);
            EXPECT_EQ(l.startWidth(), canvas.strokeWidths()[x]);
            EXPECT_EQ(l.endColor(), canvas.strokeColours()[x]);
            EXPECT_FALSE(l.useWorldSpace());
        }
        EXPECT_EQ(canvas.currentLine().get(), &Line(canvas.strokeObjects().back()));
    }
}

TEST_F(Playback, ASinglePassHidesTheSideButtonsAndBlocksDrawingAndPlay) {
    Stroke(3);
    Stroke(2, 50);
    auto& canvas = Canvas();
    const int sounds = TapSounds();
    Tap("PlayButton");
    EXPECT_EQ(TapSounds(), sounds + 1);
    EXPECT_TRUE(SideButtonsHidden());
    Frames(1);
    EXPECT_FALSE(Active("PlayButton"));

    // Drawing during the pass records nothing; the replayed strokes keep their points.
    Stroke(4, -100);
    EXPECT_EQ(canvas.strokePoints().size(), 2u);
    // A wipe through its handler (the letter table calls it) is refused too.
    canvas.ReplayButtonOnTap(nullptr);
    EXPECT_FALSE(Active("MovingDuster"));
    EXPECT_EQ(canvas.strokePoints().size(), 2u);

    RunUntil([&] { return !canvas.playing(); }, 3, "the end of the pass");
    EXPECT_TRUE(SideButtonsShown());
    Frames(1);
    EXPECT_TRUE(Active("PlayButton"));
    EXPECT_EQ(Part<ui::Label>(Object("PlayButton")).text(), "Play");
    EXPECT_EQ(canvas.strokeObjects().size(), 2u);
    EXPECT_FALSE(canvas.looping());
}

TEST_F(Playback, LoopRepeatsPassesUntilSwitchedOffThenThePassEnds) {
    Stroke(3);
    Stroke(2, 50);
    auto& canvas = Canvas();
    const double pass = 0.2 + 2 * 0.2 + 5 * 0.015 + 1;

    Tap("PlayInLoopButton");
    const double t0 = engine->time();
    EXPECT_TRUE(canvas.looping());
    EXPECT_TRUE(canvas.playing());
    EXPECT_EQ(LoopLabel(), "Loop ON");
    EXPECT_TRUE(SideButtonsShown());

    // The side buttons stay, but undo, wipe and loop-on only sound.
    int sounds = TapSounds();
    Tap("UndoButton");
    Tap("ReplayButton");
    EXPECT_EQ(TapSounds(), sounds + 2);
    EXPECT_EQ(canvas.strokePoints().size(), 2u);
    EXPECT_FALSE(Active("MovingDuster"));

    // After the first pass the slate is cleared and redrawn from the first stroke.
    RunTo(t0 + pass - 0.05);
    EXPECT_EQ(canvas.strokeObjects().size(), 2u);
    RunTo(t0 + pass);
    EXPECT_TRUE(canvas.playing());
    EXPECT_TRUE(canvas.strokeObjects().empty());
    RunTo(t0 + pass + 0.2 + 0.2 + 0.015);
    ASSERT_EQ(canvas.strokeObjects().size(), 1u);
    EXPECT_EQ(Line(canvas.strokeObjects()[0]).GetPosition(0), canvas.strokePoints()[0][0]);

    // Loop off during the second pass: it plays to its end and nothing restarts.
    sounds = TapSounds();
    Tap("PlayInLoopButton");
    EXPECT_EQ(TapSounds(), sounds + 1);
    EXPECT_EQ(LoopLabel(), "Loop OFF");
    EXPECT_FALSE(canvas.looping());
    EXPECT_TRUE(canvas.playing());
    RunTo(t0 + 2 * pass - 0.02);
    EXPECT_TRUE(canvas.playing());
    RunTo(t0 + 2 * pass);
    EXPECT_FALSE(canvas.playing());
    EXPECT_TRUE(SideButtonsShown());
    RunTo(t0 + 4 * pass);
    EXPECT_FALSE(canvas.playing());
    EXPECT_EQ(canvas.strokeObjects().size(), 2u);
    EXPECT_EQ(Line(canvas.strokeObjects()[1]).positionCount(), 2);

    // A loop tap during a single pass does nothing but sound.
    Tap("PlayButton");
    sounds = TapSounds();
    Tap("PlayInLoopButton");
    EXPECT_EQ(TapSounds(), sounds + 1);
    EXPECT_FALSE(canvas.looping());
    EXPECT_EQ(LoopLabel(), "Loop OFF");
}

// Play tapped with a second finger while the first still draws: the stroke under the finger is
// recorded and replayed, and the finger draws into no replayed stroke afterwards.
TEST_F(Playback, AStrokeInProgressIsRecordedBeforeTheSlateClears) {
    Stroke(3);
    auto& canvas = Canvas();
    Down(Screen(0, -100));
    Move(Screen(10, -100));
    ASSERT_TRUE(canvas.drawing());
    Tap("PlayButton", 1);
    EXPECT_FALSE(canvas.drawing());
    ASSERT_EQ(canvas.strokePoints().size(), 2u);
    EXPECT_EQ(canvas.strokePoints()[1].size(), 2u);

    RunUntil([&] { return !canvas.playing(); }, 3, "the end of the pass");
    Move(Screen(20, -100));
    Move(Screen(30, -100));
    Up(Screen(30, -100));
    ASSERT_EQ(canvas.strokeObjects().size(), 2u);
    EXPECT_EQ(Line(canvas.strokeObjects()[0]).positionCount(), 3);
    EXPECT_EQ(Line(canvas.strokeObjects()[1]).positionCount(), 2);
    EXPECT_EQ(canvas.strokePoints().size(), 2u);
}
