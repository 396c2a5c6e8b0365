// Frames drawn only inside their damage against frames drawn whole, and the damage grid itself.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "board/BoardFixture.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/LineRenderer.h"
#include "platform/headless/HeadlessBackend.h"
#include "platform/render/Damage.h"
#include "platform/render/Offscreen.h"
#include "platform/render/SceneRenderer.h"
#include "platform/ui/Sprite.h"

namespace {

// The slate scene pictured every frame twice: by a renderer that draws only the damage, and by
// one that draws every frame whole. The two pictures must be the same to the last bit.
class DamagedFrames : public BoardFixture {
protected:
    render::Offscreen damaged, whole;
    std::string phase;
    std::vector<std::string> mismatches;
    int frames = 0, partial = 0, untouched = 0;

    // A new run of the slate at this size, pictured from its first frame.
    void Open(int width, int height) {
        Launch(width, height);
        backend->SetRenderHook([this](engine::Engine& e) { Picture(e); });
        frames = partial = untouched = 0;
        mismatches.clear();
    }

    void Picture(engine::Engine& e) {
        const auto& a = damaged.Capture(e);
        const auto& b = whole.Capture(e);
        whole.renderer().KeepsPixels(false);  // its first frame is whole anyway
        ++frames;
        if (frames > 1 && !damaged.renderer().drewWhole()) {
            ++partial;
            if (damaged.renderer().stats().pixelsDrawn == 0) ++untouched;
        }
        size_t differing = 0, first = 0;
        for (size_t i = 0; i < a.rgba.size(); i += 4)
            if (a.rgba[i] != b.rgba[i] || a.rgba[i + 1] != b.rgba[i + 1] || a.rgba[i + 2] != b.rgba[i + 2] ||
                a.rgba[i + 3] != b.rgba[i + 3]) {
                if (differing++ == 0) first = i / 4;
            }
        if (differing)
            mismatches.push_back(phase + ", frame " + std::to_string(frames) + ": " + std::to_string(differing) +
                                 " pixels differ, the first at (" + std::to_string(first % static_cast<size_t>(a.width)) +
                                 ", " + std::to_string(first / static_cast<size_t>(a.width)) + ")");
    }

    // A wavy stroke of `points` points from slate point (x, y), drawn a point a frame.
    void Wave(float x, float y, int points) {
        Down(Screen(x, y));
        for (int i = 1; i < points; ++i)
            Move(Screen(x + 9.0f * static_cast<float>(i), y + 60.0f * std::sin(static_cast<float>(i) * 0.3f)));
        Up(Screen(x + 9.0f * static_cast<float>(points - 1), y));
    }
};

}  // namespace

TEST_F(DamagedFrames, EveryFrameShowsWhatAWholeRedrawShows) {
    // At the art's own size, and at one where every picture is scaled.
    for (const auto& [w, h] : {std::pair{1280, 720}, std::pair{1024, 768}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        Open(w, h);
        phase = "first stroke, with the preview";
        Wave(-400, 100, 40);
        phase = "a stroke across the first";
        Wave(-350, 60, 50);
        phase = "idle";
        Frames(5);
        phase = "undo";
        Tap("UndoButton");
        Frames(2);
        phase = "another crayon";
        Tap("RedColorButton");
        Wave(-200, -120, 30);
        phase = "undo twice";
        Tap("UndoButton");
        Tap("UndoButton");
        phase = "the duster passing with its fade";
        Wave(-300, 0, 30);
        Tap("ReplayButton");
        Frames(20);
        phase = "drawing under the fade";
        Wave(100, 150, 10);
        Frames(60);
        phase = "drawing after the wipe";
        Wave(-100, -50, 20);
        Frames(3);

        EXPECT_TRUE(mismatches.empty()) << mismatches.size() << " frames differ; " << mismatches.front();
        // The damage was used, not bypassed: idle frames drew nothing and most frames a part,
        // also where the screen shows the art larger than it is painted.
        EXPECT_GE(untouched, 5);
        EXPECT_GT(partial * 2, frames) << partial << " of " << frames << " frames drawn in part";
    }
}

// Under a fading overlay the picture below it is kept between frames; a stroke that changes
// there while nothing else below does must still show.
TEST(DamagedFramesUnderAnOverlay, ShowWhatAWholeRedrawShows) {
    engine::Engine e(std::make_unique<headless::HeadlessBackend>(640, 360));
    engine::Engine::BuildScope scope(e);
    auto* cam = e.Create("MyCamera")->AddComponent<engine::Camera>();
    cam->orthographicSize(1);
    cam->cullingMask(1u);
    cam->clearsScreen(true);
    auto* ui = e.Create("UI Root");
    ui->layer(5);
    auto* uiCam = e.Create("UICamera", ui)->AddComponent<engine::Camera>();
    uiCam->orthographicSize(180);
    uiCam->cullingMask(1u << 5);
    uiCam->depth(1);
    auto* board = e.Create("Slate", ui)->AddComponent<ui::Sprite>();
    board->spriteName("Slate");
    board->width(640);
    board->height(360);
    auto* overlay = e.Create("BlackDusterBg", ui)->AddComponent<ui::Sprite>();
    overlay->spriteName("Duster_Overlay");
    overlay->width(640);
    overlay->height(360);
    overlay->depth(50);
    auto* line = e.Create("Line")->AddComponent<engine::LineRenderer>();
    line->sortingLayerName("foreground");
    line->startWidth(0.03f);
    line->endWidth(0.03f);
    line->startColor({1, 1, 0, 1});
    line->endColor({1, 1, 0, 1});

    render::Offscreen damaged, whole;
    auto same = [&] {
        const auto& a = damaged.Capture(e);
        const auto& b = whole.Capture(e);
        whole.renderer().KeepsPixels(false);
        return a.rgba == b.rgba;
    };
    // The overlay holds still while the stroke grows, then fades while it grows, then fades
    // while the stroke goes away.
    for (int frame = 0; frame < 40; ++frame) {
        if (frame >= 20) overlay->alpha(0.2f + 0.02f * static_cast<float>(frame - 20));
        if (frame < 30) {
            line->positionCount(frame + 1);
            line->SetPosition(frame, {-0.9f + 0.06f * static_cast<float>(frame), 0.3f * std::sin(static_cast<float>(frame)), 0});
        }
        if (frame == 30) line->gameObject()->SetActive(false);
        ASSERT_TRUE(same()) << "frame " << frame;
    }
}

TEST(Damage, RectanglesCoverTheDamagedTilesOnceAndNothingElse) {
    constexpr int T = render::Damage::kTile;
    struct Case {
        const char* what;
        std::vector<SDL_Rect> added;
    };
    const std::vector<Case> cases = {
        {"nothing", {}},
        {"one pixel", {{5, 5, 1, 1}}},
        {"a block of tiles", {{T, T, 3 * T, 2 * T}}},
        {"an L (a run that stops growing downwards)", {{0, 0, 4 * T, T}, {0, T, T, 3 * T}}},
        {"two runs in a row, then one", {{0, 0, T, 2 * T}, {3 * T, 0, T, T}, {0, 2 * T, 5 * T, T}}},
        {"a diagonal", {{0, 0, T, T}, {T, T, T, T}, {2 * T, 2 * T, T, T}}},
        {"past the edges (clipped)", {{-10, -10, 30, 30}, {90, 50, 40, 40}}},
        {"everything", {{0, 0, 100, 70}}},
    };
    for (const auto& c : cases) {
        render::Damage d(100, 70);  // a partial column and row of tiles at the edges
        for (const auto& r : c.added) d.Add(r);
        std::vector<int> cover(100 * 70, 0);
        for (const auto& r : d.Rects()) {
            ASSERT_TRUE(r.x >= 0 && r.y >= 0 && r.w > 0 && r.h > 0 && r.x + r.w <= 100 && r.y + r.h <= 70) << c.what;
            for (int y = r.y; y < r.y + r.h; ++y)
                for (int x = r.x; x < r.x + r.w; ++x) ++cover[static_cast<size_t>(y * 100 + x)];
        }
        size_t tilePixels = 0;
        for (int y = 0; y < 70; ++y)
            for (int x = 0; x < 100; ++x) {
                const SDL_Rect tile{x / T * T, y / T * T, T, T};
                bool damaged = false;
                for (const auto& r : c.added) {
                    SDL_Rect clipped;
                    SDL_Rect in = r;
                    const SDL_Rect pic{0, 0, 100, 70};
                    damaged = damaged || (SDL_IntersectRect(&in, &pic, &clipped) && SDL_HasIntersection(&clipped, &tile));
                }
                tilePixels += damaged ? 1 : 0;
                ASSERT_EQ(cover[static_cast<size_t>(y * 100 + x)], damaged ? 1 : 0) << c.what << " at " << x << "," << y;
            }
        EXPECT_EQ(d.empty(), tilePixels == 0) << c.what;
    }
}
