/*
 * Drives the slate's drawing canvas with pointer events and checks what it records. While the
 * pointer draws, a stroke has a line object in strokeObjects and its points in openStrokePoints;
 * once ended, its points, colour and width join the parallel lists strokePoints, strokeColours and
 * strokeWidths. The tests follow that passage through plain drags, the limits of the drawing area,
 * undo, several events in one frame and frozen periods. SlateFixture supplies the helpers, among
 * them Screen, which turns slate units into pixels.
 */
#include <set>
#include <tuple>

#include "SlateFixture.h"
#include "platform/engine/Camera.h"
#include "platform/engine/LineRenderer.h"
#include "platform/ui/Label.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Sprite.h"

using engine::Vec3;

namespace {
engine::Color Yellow() { return {1, 1, 0, 1}; }

std::string PlaySprite(const ChalkSlateDrawLine& c) { return SlateFixture::Ref(c.m_PlayButtonImage).spriteName(); }
std::string PlayLabel(const ChalkSlateDrawLine& c) {
    return SlateFixture::Part<ui::Label>(c.m_PlayButton.get()).text();
}
}  // namespace

class StrokeCanvas : public SlateFixture {};

TEST_F(StrokeCanvas, DragRecordsOneStrokeThatUndoRemoves) {
    auto& c = Canvas();
    EXPECT_FALSE(c.m_PlayButton->activeSelf());

    Down(Screen(-100, 50));
    // y is 50 + x / 10, so the moves go through (-90, 41), (-80, 42) twice, (-70, 43) and (-60,
    // 44). With the press at (-100, 50) that makes five different positions.
    for (float x : {-90.f, -80.f, -80.f, -70.f, -60.f}) Move(Screen(x, 50 + x / 10));
    ASSERT_TRUE(c.drawing());
    EXPECT_TRUE(c.m_PlayButton->activeSelf());
    EXPECT_EQ(PlaySprite(c), "Recording_Button");
    EXPECT_EQ(PlayLabel(c), "Recording");
    EXPECT_TRUE(c.m_DotIndicator->activeSelf());
    EXPECT_EQ(c.m_DotIndicator->localPosition(), (Vec3{-60, 44, 0}));
    // The line object exists from the press on, but the points are recorded when the stroke ends,
    // so strokeObjects is one longer than strokePoints in the meantime.
    EXPECT_TRUE(c.strokePoints().empty());
    EXPECT_EQ(c.strokeObjects().size(), 1u);

    Up(Screen(-60, 44));
    Frames(1);
    EXPECT_FALSE(c.drawing());
    EXPECT_FALSE(c.m_DotIndicator->activeSelf());
    EXPECT_EQ(PlaySprite(c), "Play_Button");
    EXPECT_EQ(PlayLabel(c), "Play");
    ASSERT_EQ(c.strokePoints().size(), 1u);
    ASSERT_EQ(c.strokeColours().size(), 1u);
    ASSERT_EQ(c.strokeWidths().size(), 1u);
    EXPECT_EQ(c.strokeColours()[0], Yellow());
    EXPECT_EQ(c.strokeWidths()[0], 0.014f);

    const auto& points = c.strokePoints()[0];
    EXPECT_EQ(points.size(), 5u);  // the repeated -80 adds nothing
    // A set drops repeats wherever they occur, so equal sizes prove that no position comes twice
    // in the stroke, not just twice in a row. The release at (-60, 44) repeats the last move and
    // adds nothing either.
    std::set<std::tuple<float, float, float>> distinct;
    for (const auto& p : points) {
        EXPECT_EQ(p.z, 0.0f);
        distinct.insert({p.x, p.y, p.z});
    }
    EXPECT_EQ(distinct.size(), points.size());
    // Drawing-camera units: 360 pixels per unit on a 720 pixel screen.
    EXPECT_FLOAT_EQ(points.front().x, -100.f / 360.f);
    EXPECT_FLOAT_EQ(points.front().y, 50.f / 360.f);

    auto* stroke = c.strokeObjects()[0].get();
    ASSERT_NE(stroke, nullptr);
    EXPECT_EQ(stroke->parent(), Object("Parent"));
    auto* line = stroke->GetComponent<engine::LineRenderer>();
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->positions(), points);
    EXPECT_FALSE(line->useWorldSpace());
    EXPECT_EQ(line->startWidth(), 0.014f);
    EXPECT_EQ(line->endWidth(), 0.014f);
    EXPECT_EQ(line->startColor(), Yellow());
    EXPECT_EQ(line->endColor(), Yellow());
    EXPECT_EQ(line->material(), c._material);
    EXPECT_EQ(line->sortingLayerName(), "foreground");
    EXPECT_EQ(line->sortingOrder(), 10);

    // Taken before the undo because the raw pointer must not be used once the object is destroyed;
    // the handle can still be asked then, and turns false.
    const engine::ObjectHandle strokeHandle(stroke);
    const int sounds = TapSounds();
    Tap("UndoButton");
    Frames(1);
    EXPECT_EQ(TapSounds(), sounds + 1);
    EXPECT_TRUE(c.strokePoints().empty());
    EXPECT_TRUE(c.strokeColours().empty());
    EXPECT_TRUE(c.strokeWidths().empty());
    EXPECT_TRUE(c.strokeObjects().empty());
    EXPECT_FALSE(strokeHandle);
    EXPECT_FALSE(c.m_PlayButton->activeSelf());

    // Nothing left to undo: only the sound.
    Tap("UndoButton");
    EXPECT_EQ(TapSounds(), sounds + 2);
    EXPECT_TRUE(c.strokePoints().empty());
}

class DrawingAreaEdge : public SlateFixture, public ::testing::WithParamInterface<std::tuple<int, int>> {};

TEST_P(DrawingAreaEdge, PressOnTheLimitStartsAStrokeAndOnePixelBeyondDoesNot) {
    const auto [width, height] = GetParam();
    Launch(width, height);
    auto& c = Canvas();
    const float panelWidth = Ref(c.m_UIPanel).width();
    // Twice orthographicSize spans the screen's height. With a size of 360, a 1080 pixel screen
    // has 1080 / 720 = 1.5 pixels per unit.
    const float ppu = static_cast<float>(height) / (2 * engine::Camera::ForLayer(c.gameObject()->layer())->orthographicSize());
    // The area stops 95 units short of the panel's sides. A panel 1280 units wide leaves 640 - 95
    // = 545 units either way, or 817.5 pixels at 1.5 pixels per unit.
    const float limit = (panelWidth / 2 - 95) * ppu;  // pixels from the screen's centre
    const float centre = static_cast<float>(width) / 2;

    struct Press {
        float x, y;
        bool starts;
    };
    // y = 0 and y = height are the top and bottom edges of the panel: inside.
    const Press presses[] = {{centre + limit, 0, true},
                             {centre - limit, static_cast<float>(height), true},
                             {centre + limit + 1, 300, false},
                             {centre - limit - 1, 300, false}};
    // Counts the presses expected to start a stroke. A press and release without a move still
    // records one, while a refused press must add neither points nor an object.
    size_t strokes = 0;
    for (const auto& p : presses) {
        Down({p.x, p.y});
        EXPECT_EQ(c.drawing(), p.starts) << p.x << "," << p.y;
        Up({p.x, p.y});
        if (p.starts) ++strokes;
        EXPECT_EQ(c.strokePoints().size(), strokes) << p.x << "," << p.y;
        EXPECT_EQ(c.strokeObjects().size(), strokes) << p.x << "," << p.y;
    }
}

// Two 16:9 screens of different size vary the scale; the 4:3 and 20:9 ones vary the shape.
INSTANTIATE_TEST_SUITE_P(Screens, DrawingAreaEdge,
                         ::testing::Values(std::tuple{1280, 720}, std::tuple{1920, 1080}, std::tuple{960, 720},
                                           std::tuple{2400, 1080}));

TEST_F(StrokeCanvas, LeavingTheAreaEndsTheStrokeAndComingBackDrawsNothing) {
    auto& c = Canvas();
    // 400, 500 and 545 lie inside and give three points; 560 is past the limit, so it ends the
    // stroke without being added.
    Down(Screen(400, 0));
    Move(Screen(500, 0));
    Move(Screen(545, 10));  // last point inside
    Move(Screen(560, 20));  // in the right band
    EXPECT_FALSE(c.drawing());
    EXPECT_FALSE(c.m_DotIndicator->activeSelf());
    ASSERT_EQ(c.strokePoints().size(), 1u);
    ASSERT_EQ(c.strokePoints()[0].size(), 3u);
    EXPECT_FLOAT_EQ(c.strokePoints()[0].back().x, 545.f / 360.f);

    // Leaving the area has already ended the stroke, and a pointer that is merely still held does
    // not start another, so the counts below stay as they were.
    Move(Screen(300, 0));  // back inside, still pressed
    Move(Screen(200, 0));
    Up(Screen(200, 0));
    EXPECT_EQ(c.strokePoints().size(), 1u);
    EXPECT_EQ(c.strokePoints()[0].size(), 3u);
    EXPECT_EQ(c.strokeObjects().size(), 1u);
    EXPECT_EQ(Line(c.strokeObjects()[0]).positionCount(), 3);
}

TEST_F(StrokeCanvas, RestingOrReturningFingerAddsNoPointAndATapRecordsOnePoint) {
    auto& c = Canvas();
    Down(Screen(0, 0));
    Frames(5);  // resting
    // The points kept are (0, 0), (10, 0) and (10, 10). The last two moves return to positions
    // already in the stroke, so a new position has to be compared with the whole stroke and not
    // just its latest point.
    Move(Screen(10, 0));
    Move(Screen(10, 10));
    Move(Screen(0, 0));  // back onto the first point
    Move(Screen(10, 0));
    Up(Screen(10, 0));
    ASSERT_EQ(c.strokePoints().size(), 1u);
    EXPECT_EQ(c.strokePoints()[0].size(), 3u);

    Down(Screen(-200, -200));
    Up(Screen(-200, -200));
    Frames(1);
    ASSERT_EQ(c.strokePoints().size(), 2u);
    EXPECT_EQ(c.strokePoints()[1].size(), 1u);
    EXPECT_EQ(c.strokeObjects().size(), 2u);
    EXPECT_TRUE(c.m_PlayButton->activeSelf());
    EXPECT_EQ(PlayLabel(c), "Play");
}

TEST_F(StrokeCanvas, UndoWithASecondFingerKeepsTheStrokeBeingDrawn) {
    auto& c = Canvas();
    Down(Screen(-300, 0));
    Move(Screen(-250, 0));
    Up(Screen(-250, 0));
    const engine::ObjectHandle recorded = c.strokeObjects().at(0);

    Down(Screen(0, 0));
    Move(Screen(20, 0));
    // The open stroke's object sits behind those of the recorded strokes: index 0 is the finished
    // one, index 1 the one being drawn. Undo therefore has to remove the last recorded stroke's
    // object, not simply the last object in the list.
    const engine::ObjectHandle drawing = c.strokeObjects().at(1);
    Tap("UndoButton", 1);
    Frames(1);
    EXPECT_FALSE(recorded);
    ASSERT_TRUE(drawing);
    EXPECT_TRUE(c.strokePoints().empty());
    ASSERT_EQ(c.strokeObjects().size(), 1u);
    EXPECT_EQ(c.strokeObjects()[0], drawing);

    Move(Screen(40, 0));
    Up(Screen(40, 0));
    ASSERT_EQ(c.strokePoints().size(), 1u);
    EXPECT_EQ(c.strokePoints()[0].size(), 3u);
    EXPECT_EQ(Line(drawing).positionCount(), 3);

    // With nothing recorded but a stroke in progress, undo leaves that stroke alone.
    Down(Screen(100, 100));
    const engine::ObjectHandle third = c.strokeObjects().at(1);
    // The first tap removes the stroke ended just above; the second finds nothing recorded and
    // must not fall back on the open one.
    Tap("UndoButton", 1);
    Tap("UndoButton", 1);
    Frames(1);
    EXPECT_TRUE(c.drawing());
    EXPECT_FALSE(drawing);
    ASSERT_TRUE(third);
    EXPECT_TRUE(c.strokePoints().empty());
    ASSERT_EQ(c.strokeObjects().size(), 1u);
    EXPECT_EQ(c.strokeObjects()[0], third);
}

// A window hands over every event since the last frame at once; each position is a point,
// under the same rules as one a frame.
TEST_F(StrokeCanvas, EventsOfOneFrameAllCountInOrder) {
    using T = engine::InputEvent::Type;
    struct Event {
        T type;
        float x, y;  // slate units
    };
    struct Case {
        const char* what;
        std::vector<Event> frame;
        std::vector<engine::Vec2> points;  // slate units
        bool pressed;                      // still drawing afterwards
    } cases[] = {
        {"a quick V", {{T::PointerDown, -200, 100}, {T::PointerMove, -100, -150}, {T::PointerMove, 0, 100},
                       {T::PointerUp, 0, 100}},
         {{-200, 100}, {-100, -150}, {0, 100}}, false},
        {"hovering before the press is not drawn", {{T::PointerMove, 300, 300}, {T::PointerDown, -50, 0},
                                                     {T::PointerMove, 50, 0}},
         {{-50, 0}, {50, 0}}, true},
        {"a point met again adds nothing", {{T::PointerDown, 0, 0}, {T::PointerMove, 40, 0}, {T::PointerMove, 0, 0},
                                            {T::PointerMove, 40, 40}},
         {{0, 0}, {40, 0}, {40, 40}}, true},
        {"leaving the area ends it at the last point inside",
         {{T::PointerDown, 400, 0}, {T::PointerMove, 500, 0}, {T::PointerMove, 600, 0}, {T::PointerMove, 450, 0}},
         {{400, 0}, {500, 0}}, false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        // The checks below read index 0, so a stroke left over from the previous case would be
        // compared in place of the new one.
        ForgetDrawings();
        Launch();
        auto& c = Canvas();
        for (const auto& e : k.frame) backend->Push({e.type, 0, Screen(e.x, e.y).x, Screen(e.x, e.y).y});
        Frames(1);
        EXPECT_EQ(c.drawing(), k.pressed);
        const auto& points = k.pressed ? c.openStrokePoints() : c.strokePoints().at(0).vector();
        ASSERT_EQ(points.size(), k.points.size());
        for (size_t i = 0; i < points.size(); ++i) {
            EXPECT_NEAR(points[i].x, k.points[i].x / 360, 1e-6) << i;
            EXPECT_NEAR(points[i].y, k.points[i].y / 360, 1e-6) << i;
        }
        EXPECT_EQ(Line(c.strokeObjects().at(0)).positionCount(), static_cast<int>(k.points.size()));
    }

    // The moves of the frame that ends a stroke are part of it.
    auto& c = Canvas();
    // The last case left the area without a release, so the pointer has to be lifted before a new
    // press. Its stroke stays recorded, which makes the next one index 1.
    Up(Screen(0, 0));
    Down(Screen(-300, 0));
    for (float x : {-250.f, -200.f})
        backend->Push({engine::InputEvent::Type::PointerMove, 0, Screen(x, 50).x, Screen(x, 50).y});
    // The release brings a position of its own: (-300, 0), (-250, 50), (-200, 50) and (-150, 50)
    // make four points.
    backend->Push({engine::InputEvent::Type::PointerUp, 0, Screen(-150, 50).x, Screen(-150, 50).y});
    Frames(1);
    EXPECT_FALSE(c.drawing());
    ASSERT_EQ(c.strokePoints().size(), 2u);
    EXPECT_EQ(c.strokePoints()[1].size(), 4u);
    EXPECT_NEAR(c.strokePoints()[1].back().x, -150.f / 360, 1e-6);
}

// The two states that stop the canvas from reacting: the colour panel being active, and the pause
// flag in Settings.
enum class Freeze { Picker, PauseScreen };

class FrozenSlate : public SlateFixture, public ::testing::WithParamInterface<Freeze> {
protected:
    void SetFrozen(bool on) {
        if (GetParam() == Freeze::Picker)
            Object("ChooseColorPanel")->SetActive(on);
        else
            Settings::get().isPauseScreenOpen = on;
    }
};

TEST_P(FrozenSlate, NothingChangesWhileFrozen) {
    auto& c = Canvas();
    Down(Screen(0, 0));
    Move(Screen(30, 0));
    SetFrozen(true);
    // Noted after the freeze begins, with the stroke at (0, 0) and (30, 0); the release, press and
    // drags that follow must change neither dot nor line.
    const auto dot = c.m_DotIndicator->localPosition();
    const auto count = Line(c.strokeObjects()[0]).positionCount();

    Move(Screen(60, 0));
    Up(Screen(60, 0));
    Down(Screen(-100, 0));
    Move(Screen(-120, 0));
    EXPECT_TRUE(c.drawing());
    EXPECT_TRUE(c.m_DotIndicator->activeSelf());
    EXPECT_EQ(c.m_DotIndicator->localPosition(), dot);
    EXPECT_EQ(PlayLabel(c), "Recording");
    EXPECT_EQ(c.strokeObjects().size(), 1u);
    EXPECT_EQ(Line(c.strokeObjects()[0]).positionCount(), count);
    EXPECT_TRUE(c.strokePoints().empty());
    Up(Screen(-120, 0));

    // The release fell into the frozen time: the stroke ends as soon as the slate thaws, and
    // where the pointer hovered since is no part of it.
    SetFrozen(false);
    Move(Screen(-150, 40));
    EXPECT_FALSE(c.drawing());
    ASSERT_EQ(c.strokePoints().size(), 1u);
    // Just (0, 0) and (30, 0) remain, and the press made during the freeze has left no stroke of
    // its own.
    EXPECT_EQ(c.strokePoints()[0].size(), 2u);
    EXPECT_EQ(c.strokeObjects().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Freezes, FrozenSlate, ::testing::Values(Freeze::Picker, Freeze::PauseScreen));
