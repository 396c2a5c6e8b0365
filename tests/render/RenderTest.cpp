#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>

#include <unistd.h>

#include "platform/engine/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Errors.h"
#include "platform/engine/LineRenderer.h"
#include "platform/engine/PlatformLog.h"
#include "platform/headless/HeadlessBackend.h"
#include "platform/render/Offscreen.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/TextCache.h"
#include "platform/services/ImageDecoder.h"
#include "platform/ui/Label.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/TextureWidget.h"
#include "support/TempFolder.h"

using engine::Color;
using engine::Vec3;

namespace {

// Serves both as the layer number of the UI root and as the bit shifted into the UI camera's mask;
// the two must agree or the UI camera would miss its objects.
constexpr int kUiLayer = 5;
const Color kBackground{0.2f, 0.4f, 0.6f, 1};
const Color kRed{1, 0, 0, 1};
constexpr float kStrokeWidth = 0.042f;  // the widest crayon: 15 px at 720 px high

// The slate in miniature: a drawing camera (size 1) over layer 0, a UI camera (size 360) over
// the UI layer, a background sprite filling the screen, a red stroke across and a button.
struct Slate {
    std::unique_ptr<engine::Engine> engine;
    engine::LineRenderer* stroke = nullptr;
    engine::Camera* drawCamera = nullptr;
    ui::Sprite* background = nullptr;
    ui::Sprite* button = nullptr;
    // Its renderer lives as long as the Slate, which is what lets the cache tests compare one
    // capture with the next.
    render::Offscreen offscreen;

    Slate() {
        engine = std::make_unique<engine::Engine>(std::make_unique<headless::HeadlessBackend>(1280, 720));
        engine::Engine::BuildScope scope(*engine);
        auto* drawCam = drawCamera = engine->Create("MyCamera")->AddComponent<engine::Camera>();
        drawCam->orthographicSize(1);
        drawCam->cullingMask(1u << 0);
        drawCam->clearsScreen(true);
        drawCam->backgroundColor({0, 0, 0, 1});
        auto* uiRoot = engine->Create("UI Root");
        uiRoot->layer(kUiLayer);
        auto* uiCam = engine->Create("UICamera", uiRoot)->AddComponent<engine::Camera>();
        uiCam->orthographicSize(360);
        uiCam->cullingMask(1u << kUiLayer);
        uiCam->depth(1);

        background = engine->Create("BackGround", uiRoot)->AddComponent<ui::Sprite>();
        background->spriteName("white");
        background->width(1280);
        background->height(720);
        background->color(kBackground);

        auto* strokes = engine->Create("Lines");
        stroke = AddStroke(strokes, {{-1.5f, 0, 0}, {1.5f, 0, 0}}, kRed);

        auto* b = engine->Create("PlayButton", uiRoot);
        b->localPosition({400, 200, 0});
        button = b->AddComponent<ui::Sprite>();
        button->spriteName("Play_Button");
        button->width(112);
        button->height(112);
        button->depth(40);
    }

    engine::LineRenderer* AddStroke(engine::GameObject* parent, std::vector<Vec3> points, Color c,
                                    float width = kStrokeWidth) {
        auto* line = engine->Create("Line", parent)->AddComponent<engine::LineRenderer>();
        line->sortingLayerName("foreground");
        line->sortingOrder(10);
        line->startWidth(width);
        line->endWidth(width);
        line->startColor(c);
        line->endColor(c);
        line->useWorldSpace(false);
        // The count must be set before the points, since SetPosition fills slots that the count
        // has made.
        line->positionCount(static_cast<int>(points.size()));
        for (size_t i = 0; i < points.size(); ++i) line->SetPosition(static_cast<int>(i), points[i]);
        return line;
    }

    const render::Image& Capture() { return offscreen.Capture(*engine); }
};

::testing::AssertionResult Near(const render::Image& img, int x, int y, Color want, int tolerance = 12) {
    const auto p = img.At(x, y);
    // Adding 0.5 rounds to the nearest byte, so 0.2 becomes 51 and the background as a whole 51,
    // 102, 153. Alpha is left out of the comparison.
    const int w[3] = {static_cast<int>(want.r * 255 + 0.5f), static_cast<int>(want.g * 255 + 0.5f),
                      static_cast<int>(want.b * 255 + 0.5f)};
    for (int i = 0; i < 3; ++i)
        if (std::abs(p[static_cast<size_t>(i)] - w[i]) > tolerance)
            return ::testing::AssertionFailure()
                   << "pixel (" << x << ", " << y << ") is " << int(p[0]) << "," << int(p[1]) << "," << int(p[2])
                   << ", want " << w[0] << "," << w[1] << "," << w[2];
    return ::testing::AssertionSuccess();
}

// Pictures drawn incrementally and from scratch differ only in a few edge pixels, where a
// stroke's old end cap and its new bend approximate the same circle differently.
int DifferingPixels(const render::Image& a, const render::Image& b) {
    // Pictures of different sizes cannot be matched pixel by pixel, so they count as differing
    // everywhere.
    if (a.width != b.width || a.height != b.height) return a.width * a.height;
    int n = 0;
    for (size_t i = 0; i < a.rgba.size(); i += 4)
        for (size_t k = 0; k < 3; ++k)
            if (std::abs(a.rgba[i + k] - b.rgba[i + k]) > 12) {
                ++n;
                // One channel that is off is enough; leaving the loop here counts the pixel once,
                // not once per channel.
                break;
            }
    return n;
}

}  // namespace

TEST(SceneRendering, StrokeIsRedAlongItsPathAndTheBackgroundElsewhere) {
    Slate s;
    const auto& img = s.Capture();
    ASSERT_EQ(img.width, 1280);
    ASSERT_EQ(img.height, 720);
    // x = -1.5 .. 1.5 world units at 360 px per unit: screen x 100 .. 1180 on row 360.
    for (int x = 110; x <= 1170; x += 53) {
        EXPECT_TRUE(Near(img, x, 360, kRed)) << "on the stroke";
        // Half of the stroke's 15.12 px width is 7.56 px, so 5 px off the centre line is inside it
        // and the 12 px probed below is outside.
        EXPECT_TRUE(Near(img, x, 360 - 5, kRed)) << "inside its width";
    }
    EXPECT_TRUE(Near(img, 640, 360 - 12, kBackground)) << "just outside its width";
    EXPECT_TRUE(Near(img, 640, 600, kBackground));
    EXPECT_TRUE(Near(img, 50, 360, kBackground)) << "before its start";
}

TEST(SceneRendering, StrokeEndsAreRoundNotSquare) {
    Slate s;
    const auto& img = s.Capture();
    // Radius 7.56 px around the end point (1180, 360).
    EXPECT_TRUE(Near(img, 1180 + 5, 360, kRed)) << "the cap reaches past the end";
    // This corner is about 8.5 px from the end point, beyond the 7.56 px radius, yet only 6 px
    // along each axis, which a square cap would cover.
    EXPECT_TRUE(Near(img, 1180 + 6, 360 - 6, kBackground)) << "a square cap would fill this corner";
    EXPECT_TRUE(Near(img, 100 - 6, 360 + 6, kBackground));
}

TEST(SceneRendering, BendsAreJoinedWithoutNotches) {
    Slate s;
    // A sharp V: the outer side of the bend must be filled round.
    s.stroke->positionCount(3);
    s.stroke->SetPosition(0, {-0.5f, -0.5f, 0});
    s.stroke->SetPosition(1, {0, 0.5f, 0});
    s.stroke->SetPosition(2, {0.5f, -0.5f, 0});
    const auto& img = s.Capture();
    // The bend is at screen (640, 180); straight above it lies only the join's disc.
    EXPECT_TRUE(Near(img, 640, 180 - 6, kRed));
    // A pointed mitre would reach about 17 px above this bend (7.56 divided by the sine of the
    // 26.6 degree half angle), so 11 px tells a round join from a pointed one. The probe at 6 px
    // tells it from two square ends with a notch between them.
    EXPECT_TRUE(Near(img, 640, 180 - 11, kBackground));
}

TEST(SceneRendering, SpriteFillsItsRectAndAlphaZeroHidesIt) {
    Slate s;
    // The button at UI (400, 200), 112 units: screen centre (1040, 160), edges 984 .. 1096.
    const auto& img = s.Capture();
    const auto c = img.At(1040 + 38, 170);  // beside the white triangle
    // The margin of 60 matters: the background's own green is 51 above its red, so a missing
    // button could not pass.
    EXPECT_GT(c[1], c[0] + 60) << "the play button is green";
    EXPECT_FALSE(Near(img, 1040 + 38, 170, kBackground));
    EXPECT_TRUE(Near(img, 1040 + 70, 160, kBackground)) << "right of its rect";
    EXPECT_TRUE(Near(img, 1040, 160 - 70, kBackground)) << "above its rect";

    s.button->alpha(0);
    EXPECT_TRUE(Near(s.Capture(), 1040, 150, kBackground));
    // Alpha is put back first, so that the next capture can only lose the button through its
    // inactive object.
    s.button->alpha(1);
    s.button->gameObject()->SetActive(false);
    EXPECT_TRUE(Near(s.Capture(), 1040, 150, kBackground)) << "an inactive object is not drawn";
}

TEST(SceneRendering, DepthDecidesWhatIsOnTop) {
    Slate s;
    // A white page below the stroke (depth 5) and the button moved onto the stroke (depth 40).
    auto* page = s.engine->Create("Page", s.background->gameObject()->parent())->AddComponent<ui::Sprite>();
    page->spriteName("white");
    page->width(200);
    page->height(200);
    page->depth(5);
    // The page covers screen x 240 to 440 and y 260 to 460, clear of the button, so each overlap
    // with the stroke can be probed on its own.
    page->gameObject()->localPosition({-300, 0, 0});
    s.button->gameObject()->localPosition({0, 0, 0});
    const auto& img = s.Capture();
    EXPECT_TRUE(Near(img, 640 - 300, 360, kRed)) << "the stroke lies on the page";
    EXPECT_TRUE(Near(img, 640 - 300, 360 - 50, {1, 1, 1, 1})) << "the page itself";
    EXPECT_FALSE(Near(img, 640, 356, kRed)) << "the button covers the stroke";

    render::SceneRenderer::SortingLayerDepth("foreground", 50);
    const auto& above = s.Capture();
    // The depth is set on the class, not on this renderer, so it would carry over into later
    // tests. At 20 strokes lie between the page at 5 and the button at 40; at 50 they rose above
    // both.
    render::SceneRenderer::SortingLayerDepth("foreground", 20);
    EXPECT_TRUE(Near(above, 640, 356, kRed)) << "a higher layer depth draws the stroke over the button";
}

TEST(SceneRendering, LocalSpaceStrokesFollowTheirObject) {
    Slate s;
    s.stroke->gameObject()->localPosition({0, 0.5f, 0});  // 180 px up
    const auto& img = s.Capture();
    EXPECT_TRUE(Near(img, 640, 180, kRed));
    EXPECT_TRUE(Near(img, 640, 360, kBackground));
    // The object is still moved up by 0.5, but world points ignore that, so the stroke returns
    // from row 180 to row 360.
    s.stroke->useWorldSpace(true);  // the same points now read as world points
    EXPECT_TRUE(Near(s.Capture(), 640, 360, kRed));
}

TEST(SceneRendering, TextureWidgetShowsItsPixels) {
    Slate s;
    auto tex = std::make_shared<ui::Texture>();
    tex->width = 2;
    tex->height = 2;
    // Rows run from the top: red and green, then blue and white. Each texel covers 100 by 100 px
    // on the screen, and the probes sit 10 px in from the outer corners, well away from where two
    // texels meet.
    tex->rgba = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    auto* o = s.engine->Create("Preview", s.background->gameObject()->parent());
    o->localPosition({-400, 200, 0});
    auto* tw = o->AddComponent<ui::TextureWidget>();
    tw->width(200);
    tw->height(200);
    tw->depth(30);
    tw->mainTexture(tex);
    // Screen box 140 .. 340 wide, 60 .. 260 high.
    const auto& img = s.Capture();
    EXPECT_TRUE(Near(img, 150, 70, {1, 0, 0, 1}));
    EXPECT_TRUE(Near(img, 330, 70, {0, 1, 0, 1}));
    EXPECT_TRUE(Near(img, 150, 250, {0, 0, 1, 1}));
    EXPECT_TRUE(Near(img, 330, 250, {1, 1, 1, 1}));

    // New pixels under a new version are uploaded again.
    tex->rgba[0] = 0;
    tex->rgba[1] = 255;
    // The widget still holds the same texture object, so the version is the only sign that its
    // pixels were changed in place.
    ++tex->version;
    EXPECT_TRUE(Near(s.Capture(), 150, 70, {0, 1, 0, 1}));
}

TEST(SceneRendering, UnknownSpriteGetsAStandInAndOneLogLine) {
    Slate s;
    // Empties the log, so that the count below covers this test's captures alone.
    engine::PlatformLog::Clear();
    s.button->spriteName("Zzyzx_Qwerty");
    const auto& img = s.Capture();
    EXPECT_FALSE(Near(img, 1040, 160, kBackground)) << "something stands in for it";
    // A second frame meets the same unknown name, and the count of one below shows that it is
    // reported once, not once a frame.
    s.Capture();
    const auto lines = engine::PlatformLog::Lines();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.find("Zzyzx_Qwerty") != std::string::npos; }),
              1);
}

TEST(SceneRendering, LabelsUseTheFontOrAPlainBarWithoutIt) {
    ASSERT_TRUE(render::TextCache::FindFont()) << "DejaVu Sans is installed by the setup script";
    // Scans the label's own 400 by 60 box around the screen centre. The red stroke crosses it too,
    // but fails the green and blue limits, so only text is counted.
    auto labelPixels = [](const render::Image& img) {
        int lit = 0;  // white text on the blue background
        for (int y = 330; y < 390; ++y)
            for (int x = 440; x < 840; ++x)
                if (const auto p = img.At(x, y); p[0] > 200 && p[1] > 200 && p[2] > 200) ++lit;
        return lit;
    };
    {
        Slate s;
        auto* o = s.engine->Create("Label", s.background->gameObject()->parent());
        auto* l = o->AddComponent<ui::Label>();
        l->text("Play");
        l->fontSize(48);
        l->width(400);
        l->height(60);
        l->depth(40);
        const int withFont = labelPixels(s.Capture());
        EXPECT_GT(withFont, 200);
        l->text("");
        EXPECT_EQ(labelPixels(s.Capture()), 0);
    }
    engine::PlatformLog::Clear();
    // Set before the second Slate exists, so its renderer looks for the missing file from its
    // first label on. The frame must still be drawn, and the log must name the path.
    render::TextCache::UseFontFile("/nonexistent/Fonts/Missing.ttf");
    {
        Slate s;
        auto* l = s.engine->Create("Label", s.background->gameObject()->parent())->AddComponent<ui::Label>();
        l->text("Play");
        l->width(400);
        l->height(60);
        l->depth(40);
        EXPECT_NO_THROW(s.Capture());
    }
    render::TextCache::UseFontFile("");
    const auto lines = engine::PlatformLog::Lines();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.find("/nonexistent/Fonts/Missing.ttf") != std::string::npos; }));
}

TEST(StrokeCache, UnchangedFramesReuseTheLayerAndGrowthDrawsOnlyTheTail) {
    Slate s;
    s.Capture();
    auto& r = s.offscreen.renderer();
    // The counters cover the latest capture only: the same renderer reports one run redrawn here
    // and no line rebuilt or grown after the next capture.
    EXPECT_EQ(r.stats().runsRedrawn, 1);

    s.Capture();
    EXPECT_EQ(r.stats().runsReused, 1);
    EXPECT_EQ(r.stats().linesRebuilt + r.stats().linesGrown, 0);

    // Growing the stroke (as the canvas does every frame) extends the layer.
    s.stroke->positionCount(3);
    s.stroke->SetPosition(2, {1.5f, 0.8f, 0});
    const auto grown = s.Capture();
    EXPECT_EQ(r.stats().linesGrown, 1);
    EXPECT_EQ(r.stats().runsExtended, 1);
    // The new segment climbs from (1180, 360) to (1180, 72), so row 210 lies on it and far from
    // the old stroke.
    EXPECT_TRUE(Near(grown, 1180, 360 - 150, kRed)) << "the new segment goes up from the old end";

    // A new stroke after it is drawn on top as well.
    s.AddStroke(s.stroke->gameObject()->parent(), {{-1, -0.5f, 0}, {1, -0.5f, 0}}, {0, 0, 1, 1});
    const auto added = s.Capture();
    EXPECT_EQ(r.stats().runsExtended, 1);
    EXPECT_TRUE(Near(added, 640, 540, {0, 0, 1, 1}));

    // The same scene drawn from scratch must give the very same picture.
    render::Offscreen fresh;
    // A few pixels may differ because an extended layer keeps the old end cap under the new bend,
    // while the fresh renderer draws the joined line in one go.
    EXPECT_LE(DifferingPixels(added, fresh.Capture(*s.engine)), 12);
}

TEST(StrokeCache, ChangesThatAreNotGrowthRedrawTheLayer) {
    Slate s;
    // The second stroke is newer and so lies on top, which is what makes growing the first one
    // more than a matter of adding pixels.
    auto* second = s.AddStroke(s.stroke->gameObject()->parent(), {{-1, -0.5f, 0}, {1, -0.5f, 0}}, {0, 0, 1, 1});
    s.Capture();
    auto& r = s.offscreen.renderer();

    // Growing the older stroke: it lies under the newer one, so the layer is drawn again.
    s.stroke->positionCount(3);
    s.stroke->SetPosition(2, {1.5f, -0.8f, 0});
    s.Capture();
    EXPECT_EQ(r.stats().runsRedrawn, 1);

    // Undo: the last stroke goes away and so do its pixels.
    s.engine->Destroy(second->gameObject());
    s.engine->RunFrame();
    const auto undone = s.Capture();
    EXPECT_EQ(r.stats().runsRedrawn, 1);
    EXPECT_TRUE(Near(undone, 640, 540, kBackground));

    // A moved vertex, a new colour: rebuilt, and the picture shows it.
    s.stroke->SetPosition(0, {-1.5f, 0.5f, 0});
    s.Capture();
    // The point count stayed at three and an existing point moved, so this is no growth and the
    // line's shape is made anew.
    EXPECT_EQ(r.stats().linesRebuilt, 1);
    s.stroke->startColor({0, 1, 0, 1});
    s.stroke->endColor({0, 1, 0, 1});
    EXPECT_TRUE(Near(s.Capture(), 1180, 500, {0, 1, 0, 1}));
    render::Offscreen fresh;
    // No allowance here, unlike after growth: both pictures come from whole redraws, so there is
    // no old end cap to differ by.
    EXPECT_EQ(DifferingPixels(s.offscreen.last(), fresh.Capture(*s.engine)), 0);
}

TEST(StrokeCache, LinesAreFilledWholeOnlyForARedraw) {
    Slate s;
    auto* parent = s.stroke->gameObject()->parent();
    s.AddStroke(parent, {{-1, -0.5f, 0}, {0, -0.3f, 0}, {1, -0.5f, 0}}, {0, 0, 1, 1});
    s.Capture();
    auto& r = s.offscreen.renderer();
    EXPECT_EQ(r.stats().linesFilled, 2);

    s.Capture();
    EXPECT_EQ(r.stats().runsReused, 1);
    EXPECT_EQ(r.stats().linesFilled, 0);

    // Growth makes only the new tail, not the whole line.
    s.stroke->positionCount(3);
    s.stroke->SetPosition(2, {1.5f, 0.8f, 0});
    // The stroke below it has just grown too, so the next capture only settles the layer and its
    // counters are not checked. This newest stroke can then grow alone and on top, the case in
    // which the layer is extended.
    auto* last = s.AddStroke(parent, {{-1, 0.5f, 0}, {1, 0.5f, 0}}, {0, 1, 0, 1});
    s.Capture();
    last->positionCount(3);
    last->SetPosition(2, {1.2f, 0.7f, 0});
    s.Capture();
    EXPECT_EQ(r.stats().runsExtended, 1);
    EXPECT_EQ(r.stats().linesGrown, 1);
    EXPECT_EQ(r.stats().linesFilled, 0);

    // Hiding one and showing it again redraws the layer from the lines' points.
    parent->children().front()->SetActive(false);
    // The capture in between is needed: without it the renderer would never see the stroke hidden
    // and would have nothing to redraw.
    s.Capture();
    parent->children().front()->SetActive(true);
    const auto redrawn = s.Capture();
    EXPECT_EQ(r.stats().runsRedrawn, 1);
    // All three strokes are filled again, not just the one that came back, since they share the
    // layer.
    EXPECT_EQ(r.stats().linesFilled, 3);
    render::Offscreen fresh;
    EXPECT_EQ(DifferingPixels(redrawn, fresh.Capture(*s.engine)), 0);
}

// What a resize does to strokes already on the slate (the layout moves and scales the drawing
// camera) and a moved stroke object: each line is placed anew, and the layer, drawn only where
// it changed on an output that keeps its pixels, must not keep the old places.
TEST(StrokeCache, StrokesPlacedAnewLeaveNothingWhereTheyWere) {
    const struct {
        const char* what;
        void (*change)(Slate&);
    } cases[] = {
        {"camera moved", [](Slate& s) { s.drawCamera->gameObject()->localPosition({0, 0.5f, 0}); }},
        {"camera scaled", [](Slate& s) { s.drawCamera->orthographicSize(1.6f); }},
        {"stroke moved", [](Slate& s) { s.stroke->gameObject()->localPosition({0, -0.5f, 0}); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Slate s;
        s.AddStroke(s.stroke->gameObject()->parent(), {{-1, -0.5f, 0}, {0, -0.3f, 0}, {1, -0.5f, 0}}, {0, 0, 1, 1});
        s.Capture();
        ASSERT_TRUE(Near(s.offscreen.last(), 1100, 360, kRed));
        c.change(s);
        const auto moved = s.Capture();
        EXPECT_TRUE(Near(moved, 1100, 360, kBackground)) << "the red stroke's old place";
        render::Offscreen fresh;
        EXPECT_EQ(DifferingPixels(moved, fresh.Capture(*s.engine)), 0);
    }
}

engine::LineRenderer& LineAt(engine::GameObject* holder, size_t i) {
    auto* line = holder->children().at(i)->GetComponent<engine::LineRenderer>();
    if (!line) throw std::logic_error("no line on child " + std::to_string(i) + " of " + holder->name());
    return *line;
}

// A holder of strokes that holds still is one item of the frame and its lines are not visited;
// each change, below it, above it or to how it is placed, must still reach the picture, as a
// renderer without any history draws it.
TEST(StrokeCache, AnUnchangedHolderIsOneItemAndEveryChangeStillShows) {
    render::SceneRenderer::SortingLayerDepth("test-over-buttons", 50);
    const struct {
        const char* what;
        void (*change)(Slate&, engine::GameObject* board, engine::GameObject* lines);
        // Once it held still: background, button, the red stroke, the board's own line and
        // the holder, and of the lines only the two outside it looked up.
        int items;
        int tolerance = 0;
        int lookedUp = 2;
    } cases[] = {
        {"nothing", [](Slate&, engine::GameObject*, engine::GameObject*) {}, 5},
        {"a line grows",
         [](Slate&, engine::GameObject*, engine::GameObject* lines) {
             auto& l = LineAt(lines, 2);
             l.positionCount(3);
             l.SetPosition(2, {1.2f, 0.9f, 0});
         },
         5, 12},
        // Drawn into frame after frame: the lines before the growing one stay one piece.
        {"the last line grows frame after frame",
         [](Slate& s, engine::GameObject*, engine::GameObject* lines) {
             auto& l = LineAt(lines, lines->children().size() - 1);
             for (int i = 0; i < 3; ++i) {
                 l.positionCount(l.positionCount() + 1);
                 l.SetPosition(l.positionCount() - 1, {1.2f - 0.2f * static_cast<float>(i), -0.9f, 0});
                 s.Capture();
             }
             EXPECT_EQ(s.offscreen.renderer().stats().linesLookedUp, 3)
                 << "the red stroke, the board's and the grown one";
             EXPECT_EQ(s.offscreen.renderer().stats().linesGrown, 1);
             l.positionCount(l.positionCount() + 1);
             l.SetPosition(l.positionCount() - 1, {0.5f, -0.95f, 0});
         },
         5, 12},
        {"a line's colour",
         [](Slate&, engine::GameObject*, engine::GameObject* lines) {
             LineAt(lines, 1).endColor({0, 1, 0, 1});
         },
         5},
        {"the holder's parent moves",
         [](Slate&, engine::GameObject* board, engine::GameObject*) {
             board->localPosition({0.3f, 0.2f, 0});
         },
         5},
        {"the camera moves",
         [](Slate& s, engine::GameObject*, engine::GameObject*) {
             s.drawCamera->gameObject()->localPosition({0.2f, 0, 0});
         },
         5},
        {"the camera zooms",
         [](Slate& s, engine::GameObject*, engine::GameObject*) { s.drawCamera->orthographicSize(1.3f); }, 5},
        {"a line is switched off",
         [](Slate&, engine::GameObject*, engine::GameObject* lines) { LineAt(lines, 0).enabled(false); }, 5},
        {"a line is destroyed",
         [](Slate& s, engine::GameObject*, engine::GameObject* lines) {
             s.engine->Destroy(lines->children()[3].get());
             s.engine->RunFrame();
         },
         5},
        {"a line is added",
         [](Slate& s, engine::GameObject*, engine::GameObject* lines) {
             s.AddStroke(lines, {{-1, 0.6f, 0}, {1, 0.7f, 0}}, {1, 1, 0, 1});
         },
         5},
        {"the holder's parent hidden",
         [](Slate&, engine::GameObject* board, engine::GameObject*) { board->SetActive(false); }, 3, 0, 1},
        {"the holder's parent shown",
         [](Slate&, engine::GameObject* board, engine::GameObject*) { board->SetActive(true); }, 5},
        // Hidden for one frame only: the holder's lines left that frame, the holder did not change.
        {"the holder's parent hidden for a frame",
         [](Slate& s, engine::GameObject* board, engine::GameObject*) {
             board->SetActive(false);
             s.Capture();
             board->SetActive(true);
         },
         5},
        // One line over the buttons: no longer one kind, so no longer one item.
        {"a line goes over the buttons",
         [](Slate&, engine::GameObject*, engine::GameObject* lines) {
             LineAt(lines, 1).sortingLayerName("test-over-buttons");
         },
         7, 0, 5},
    };
    Slate s;
    auto* board = s.engine->Create("Board");
    auto* lines = s.engine->Create("Held lines", board);
    // Another order beside the holder: the board itself is not one kind of line.
    s.AddStroke(board, {{-1.2f, -0.8f, 0}, {1.2f, -0.75f, 0}}, {0, 0.6f, 0, 1})->sortingOrder(11);
    s.button->gameObject()->localPosition({0, 0, 0});  // over the strokes, so their order shows
    for (int i = 0; i < 4; ++i) {
        const float y = -0.6f + 0.3f * static_cast<float>(i);
        s.AddStroke(lines, {{-1.2f, y, 0}, {0, y + 0.15f, 0}, {1.2f, y, 0}}, {0.2f * static_cast<float>(i), 0, 1, 1});
    }
    s.Capture();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.change(s, board, lines);
        const auto changed = s.Capture();
        render::Offscreen fresh;
        EXPECT_LE(DifferingPixels(changed, fresh.Capture(*s.engine)), c.tolerance);
        s.Capture();
        const auto still = s.Capture();
        const auto& stats = s.offscreen.renderer().stats();
        EXPECT_EQ(stats.items, c.items);
        EXPECT_EQ(stats.linesLookedUp, c.lookedUp);
        EXPECT_EQ(stats.linesRebuilt + stats.linesGrown, 0);
        EXPECT_EQ(DifferingPixels(still, changed), 0);
    }
}

TEST(Offscreen, SavesAPngThatReadsBackTheSame) {
    Slate s;
    const auto& img = s.Capture();
    const TempFolder dir("slate-render-");
    const auto file = dir / "frame.png";
    const auto readBack = [&] {
        std::ifstream in(file, std::ios::binary);
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        return services::ImageDecoder::Decode(bytes);
    };
    // The temporary stream closes at the end of this statement, so the old content is on disk
    // before SavePng writes over it.
    std::ofstream(file) << "an older picture, longer than nothing";
    s.offscreen.SavePng(file);  // over an older one, as a second screenshot does
    const auto back = readBack();
    // Stops the test here when decoding fails, since the lines below read through the pointer.
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->width, 1280);
    EXPECT_EQ(back->height, 720);
    EXPECT_TRUE(back->rgba == img.rgba) << "every pixel as drawn";
    EXPECT_THROW(s.offscreen.SavePng(dir.Path() / "no-such-folder" / "x.png"), engine::IOError);
}

namespace {
float DistanceToSegment(float px, float py, float ax, float ay, float bx, float by) {
    const float dx = bx - ax, dy = by - ay;
    const float len2 = dx * dx + dy * dy;
    // Clamping t keeps the nearest point on the segment, so distances beyond an end are measured
    // from that end, as a round cap needs. For (5, 3) and the segment (0, 0) to (4, 0), t is 1.25,
    // cut to 1, and the distance is about 3.16. A segment of no length uses its start, which
    // avoids dividing by zero.
    const float t = len2 > 0 ? std::clamp(((px - ax) * dx + (py - ay) * dy) / len2, 0.0f, 1.0f) : 0.0f;
    return std::hypot(px - (ax + t * dx), py - (ay + t * dy));
}
}  // namespace

// Every pixel well inside a wide zigzag is the stroke's own colour: no seam at any joint,
// neither as the stroke grows point by point nor when it is drawn again from scratch.
TEST(SceneRendering, WideZigzagIsOneEvenColour) {
    Slate s;
    std::vector<Vec3> zigzag;
    for (int i = 0; i <= 24; ++i) {
        const float f = static_cast<float>(i);
        // Points are 45 px apart in x, and the small i % 3 term varies the angles and heights of
        // the joints. The highest point is 0.336, row 239, which keeps the stroke below the
        // button's lower edge at row 216; a taller zigzag would be covered there and fail.
        zigzag.push_back({-1.5f + 0.125f * f, (i % 2 ? 0.31f : -0.29f) + 0.013f * static_cast<float>(i % 3), 0});
    }
    // Empties the stroke and captures once, so the loop below grows it from nothing, one point and
    // one frame at a time.
    s.stroke->positionCount(0);
    s.Capture();
    for (size_t i = 0; i < zigzag.size(); ++i) {
        s.stroke->positionCount(static_cast<int>(i) + 1);
        s.stroke->SetPosition(static_cast<int>(i), zigzag[i]);
        s.Capture();
    }
    render::Offscreen fresh;
    for (const render::Image* img : {&s.offscreen.last(), &fresh.Capture(*s.engine)}) {
        // The rasteriser cuts vertices to whole pixels, so the rim may sit a pixel further in.
        const float inner = kStrokeWidth * 360 / 2 - 1.5f;
        int inside = 0, off = 0;
        std::string first;
        for (int y = 0; y < img->height; ++y)
            for (int x = 0; x < img->width; ++x) {
                // Distances are measured from the pixel's centre, hence the half pixel.
                const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
                // The least distance to any of the 24 segments decides whether the pixel is
                // inside; inner is 7.56 - 1.5, about 6 px.
                float d = 1e9f;
                for (size_t i = 0; i + 1 < zigzag.size(); ++i)
                    d = std::min(d, DistanceToSegment(px, py, 640 + zigzag[i].x * 360, 360 - zigzag[i].y * 360,
                                                      640 + zigzag[i + 1].x * 360, 360 - zigzag[i + 1].y * 360));
                if (d > inner) continue;
                ++inside;
                const auto p = img->At(x, y);
                // The match is exact, without the tolerance Near allows, because a faint seam at a
                // joint is just what is looked for.
                if (p[0] != 255 || p[1] != 0 || p[2] != 0) {
                    if (off++ == 0)
                        first = "(" + std::to_string(x) + ", " + std::to_string(y) + ") is " + std::to_string(p[0]) +
                                "," + std::to_string(p[1]) + "," + std::to_string(p[2]);
                }
            }
        // Guards against an empty check: had no pixel counted as inside, none could be off either.
        EXPECT_GT(inside, 10000);
        EXPECT_EQ(off, 0) << "first: " << first;
    }
}
