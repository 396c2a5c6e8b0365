#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/engine/LineRenderer.h"
#include "platform/headless/HeadlessBackend.h"
#include "platform/render/Offscreen.h"
#include "platform/render/SceneRenderer.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/TextureWidget.h"

using engine::Color;
using engine::Vec3;

namespace {

constexpr int kUi = 5;
const Color kBoard{0.1f, 0.5f, 0.2f, 1};
const Color kRed{1, 0, 0, 1};
const Color kBlue{0, 0, 1, 1};
const Color kMagenta{1, 0, 1, 1};

// A slate with a preview: strokes in drawing units (camera size 1) under a UI layer in pixels
// (camera size 360, so one UI unit is one pixel), and a preview camera in UI units whose view
// a texture widget in the top right corner shows. A 160 px texture of a camera of size 40
// (80 units high) shows the screen twice as large.
struct PreviewSlate {
    std::unique_ptr<engine::Engine> engine;
    engine::Camera* preview = nullptr;
    ui::TextureWidget* miniMap = nullptr;
    ui::TextureRef texture = std::make_shared<ui::Texture>(ui::Texture{"MiniMap", 160, 160, {}, 1});
    render::Offscreen offscreen;

    PreviewSlate() {
        engine = std::make_unique<engine::Engine>(std::make_unique<headless::HeadlessBackend>(1280, 720));
        engine::Engine::BuildScope scope(*engine);
        auto* draw = engine->Create("DrawCamera")->AddComponent<engine::Camera>();
        draw->cullingMask(1u << 0);
        draw->clearsScreen(true);
        auto* uiRoot = engine->Create("UIRoot");
        uiRoot->layer(kUi);
        auto* uiCam = engine->Create("UICamera", uiRoot)->AddComponent<engine::Camera>();
        uiCam->orthographicSize(360);
        uiCam->cullingMask(1u << kUi);
        uiCam->depth(1);
        auto* board = engine->Create("Board", uiRoot)->AddComponent<ui::Sprite>();
        board->spriteName("white");
        board->width(1280);
        board->height(720);
        board->color(kBoard);

        auto* strokes = engine->Create("Parent");
        Stroke(strokes, {{-1.5f, 0, 0}, {1.5f, 0, 0}}, kRed);          // across the middle
        Stroke(strokes, {{0.5f, 0.3f, 0}, {0.5f, 0.7f, 0}}, kBlue);     // up through (0.5, 0.5)

        // The preview camera sees the strokes and the board, and sits above both screen
        // cameras by depth: it must still not take their place.
        auto* cam = engine->Create("MiniCamera", uiRoot);
        preview = cam->AddComponent<engine::Camera>();
        preview->orthographicSize(40);
        preview->cullingMask((1u << 0) | (1u << kUi));
        preview->depth(5);
        preview->targetTexture(texture);

        auto* map = engine->Create("Tex_MiniMap", uiRoot);
        map->localPosition({500, 250, 0});
        miniMap = map->AddComponent<ui::TextureWidget>();
        miniMap->width(160);
        miniMap->height(160);
        miniMap->depth(100);
        miniMap->mainTexture(texture);
    }

    engine::LineRenderer* Stroke(engine::GameObject* parent, std::vector<Vec3> points, Color c) {
        auto* line = engine->Create("Line", parent)->AddComponent<engine::LineRenderer>();
        line->sortingLayerName("foreground");
        line->startWidth(0.042f);  // 15 px on the screen, 30 px in the preview
        line->endWidth(0.042f);
        line->startColor(c);
        line->endColor(c);
        line->positionCount(static_cast<int>(points.size()));
        for (size_t i = 0; i < points.size(); ++i) line->SetPosition(static_cast<int>(i), points[i]);
        return line;
    }

    const render::Image& Frame() { return offscreen.Capture(*engine); }
    std::array<uint8_t, 4> Texel(int x, int y) const {
        const size_t i = (static_cast<size_t>(y) * 160 + static_cast<size_t>(x)) * 4;
        return {texture->rgba.at(i), texture->rgba.at(i + 1), texture->rgba.at(i + 2), texture->rgba.at(i + 3)};
    }
};

::testing::AssertionResult Is(std::array<uint8_t, 4> p, Color want, const std::string& where) {
    const float got[3] = {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f};
    const float w[3] = {want.r, want.g, want.b};
    for (int i = 0; i < 3; ++i)
        if (std::abs(got[i] - w[i]) > 0.06f)
            return ::testing::AssertionFailure() << where << " is " << int(p[0]) << "," << int(p[1]) << ","
                                                 << int(p[2]);
    return ::testing::AssertionSuccess();
}

}  // namespace

TEST(PreviewCamera, PaintsAMagnifiedViewIntoItsTextureWhichTheWidgetShows) {
    PreviewSlate s;
    const auto& screen = s.Frame();
    ASSERT_EQ(s.texture->rgba.size(), 160u * 160u * 4u);
    // The red stroke runs through the middle of the view, twice as thick as on the screen:
    // 12 px off its centre line is still red there, while on the screen it is the board.
    EXPECT_TRUE(Is(s.Texel(80, 80), kRed, "preview centre"));
    EXPECT_TRUE(Is(s.Texel(80, 80 - 12), kRed, "preview 12 px above"));
    EXPECT_TRUE(Is(s.Texel(80, 80 + 12), kRed, "preview 12 px below"));
    EXPECT_TRUE(Is(s.Texel(80, 80 - 25), kBoard, "preview 25 px above"));
    EXPECT_TRUE(Is(screen.At(300, 360), kRed, "screen on the stroke"));
    EXPECT_TRUE(Is(screen.At(300, 360 - 12), kBoard, "screen 12 px above"));
    // The widget shows this frame's picture: its centre on the screen is red, its top the board.
    EXPECT_TRUE(Is(screen.At(640 + 500, 360 - 250), kRed, "widget centre"));
    EXPECT_TRUE(Is(screen.At(640 + 500, 360 - 250 - 40), kBoard, "widget top"));
    // The preview camera does not draw on the screen nor answer for its layers.
    EXPECT_TRUE(Is(screen.At(640, 200), kBoard, "screen above the stroke"));
    EXPECT_EQ(engine::Camera::ForLayer(kUi)->gameObject()->name(), "UICamera");
    EXPECT_EQ(engine::Camera::ForLayer(0)->gameObject()->name(), "DrawCamera");
}

TEST(PreviewCamera, FollowsItsCameraAndShowsOnlyTheLayersInItsMask) {
    PreviewSlate s;
    // To the blue stroke at (0.5, 0.5) drawing units: 180 UI units right and up.
    s.preview->gameObject()->localPosition({180, 180, 0});
    s.Frame();
    EXPECT_TRUE(Is(s.Texel(80, 80), kBlue, "over the blue stroke"));
    EXPECT_TRUE(Is(s.Texel(80 - 20, 80), kBoard, "left of the blue stroke"));

    // Over its own widget, which still holds that blue picture: the widget is left out.
    s.preview->gameObject()->localPosition({500, 250, 0});
    s.Frame();
    EXPECT_TRUE(Is(s.Texel(80, 80), kBoard, "over its own widget"));
    s.preview->gameObject()->localPosition({180, 180, 0});

    // Strokes only, on the camera's own background.
    s.preview->cullingMask(1u << 0);
    s.preview->clearsScreen(true);
    s.preview->backgroundColor(kMagenta);
    s.Frame();
    EXPECT_TRUE(Is(s.Texel(80, 80), kBlue, "stroke, without the board"));
    EXPECT_TRUE(Is(s.Texel(80 - 20, 80), kMagenta, "where the board would be"));

    // The board only: the strokes are gone.
    s.preview->cullingMask(1u << kUi);
    s.Frame();
    EXPECT_TRUE(Is(s.Texel(80, 80), kBoard, "board, without the stroke"));
}

TEST(PreviewCamera, PaintsOnceAFrameAndOnlyWhileTheWidgetIsVisible) {
    PreviewSlate s;
    // Frames of a run that takes no picture paint nothing.
    for (int i = 0; i < 3; ++i) s.engine->RunFrame();
    EXPECT_EQ(s.texture->version, 1u);
    EXPECT_TRUE(s.texture->rgba.empty());

    s.Frame();
    EXPECT_EQ(s.texture->version, 2u);
    s.Frame();
    EXPECT_EQ(s.texture->version, 3u);

    s.miniMap->gameObject()->SetActive(false);
    s.Frame();
    EXPECT_EQ(s.texture->version, 3u);
    s.miniMap->gameObject()->SetActive(true);
    s.miniMap->alpha(0);
    s.Frame();
    EXPECT_EQ(s.texture->version, 3u);
    s.miniMap->alpha(1);
    s.preview->enabled(false);  // a disabled camera paints nothing either
    s.Frame();
    EXPECT_EQ(s.texture->version, 3u);
    s.preview->enabled(true);
    s.Frame();
    EXPECT_EQ(s.texture->version, 4u);
}

TEST(PreviewCamera, AStrokeThatGrowsAsThePreviewReachesItIsStillDrawnOnceOnTheScreen) {
    PreviewSlate s;
    // Half see-through, so drawing any of it twice would show.
    auto* line = s.Stroke(s.engine->Find("Parent"), {{-1.5f, -0.3f, 0}, {1.0f, -0.3f, 0}}, {1, 0, 0, 0.5f});
    s.preview->gameObject()->localPosition({-600, 330, 0});  // in a corner, away from the strokes
    s.Frame();  // the screen lets go of the line's triangles: they are in its layer

    // The preview arrives over the line in the frame the line grows: the screen draws the new
    // tail on its layer, the preview the whole line.
    s.preview->gameObject()->localPosition({0, -108, 0});
    line->positionCount(3);
    line->SetPosition(2, {1.2f, -0.5f, 0});
    const auto screen = s.Frame();
    EXPECT_TRUE(Is(s.Texel(80, 80), {0.55f, 0.25f, 0.1f, 1}, "the line over the board in the preview"));
    render::Offscreen fresh;
    const auto& again = fresh.Capture(*s.engine);
    EXPECT_EQ(screen.At(440, 468), again.At(440, 468)) << "the old part of the line, drawn once";
}

TEST(PreviewCamera, ATextureWithoutASizeTakesTheWidgetsPixels) {
    PreviewSlate s;
    auto bare = std::make_shared<ui::Texture>();
    s.preview->targetTexture(bare);
    s.miniMap->mainTexture(bare);
    s.miniMap->width(100);
    s.miniMap->height(50);
    s.Frame();
    EXPECT_EQ(bare->width, 100);
    EXPECT_EQ(bare->height, 50);
    EXPECT_EQ(bare->rgba.size(), 100u * 50u * 4u);
}
