// What the preview adds to a frame of 100,000 recorded points at 1280x720 (software renderer):
// the preview camera follows a moving finger, and the same frames with the preview hidden.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "platform/engine/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/engine/LineRenderer.h"
#include "platform/headless/HeadlessBackend.h"
#include "platform/render/Offscreen.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/TextureWidget.h"

namespace {

// Draws a board, 100 lines of 1,000 points and a small preview into memory, and times whole frames
// with the preview shown and hidden; the difference between the two is what showing it costs. The
// constructor builds the scene, and Frame() moves the preview camera one step before each capture,
// so consecutive frames differ. Both benchmarks draw one frame before the loop, which keeps
// first-draw work out of the times.
struct Slate {
    std::unique_ptr<engine::Engine> engine;
    engine::GameObject* camera = nullptr;
    engine::GameObject* map = nullptr;
    render::Offscreen offscreen;
    int step = 0;

    Slate() {
        engine = std::make_unique<engine::Engine>(std::make_unique<headless::HeadlessBackend>(1280, 720));
        engine::Engine::BuildScope scope(*engine);
        auto* draw = engine->Create("DrawCamera")->AddComponent<engine::Camera>();
        draw->cullingMask(1u);
        draw->clearsScreen(true);
        auto* ui = engine->Create("UIRoot");
        ui->layer(5);
        auto* uiCam = engine->Create("UICamera", ui)->AddComponent<engine::Camera>();
        uiCam->orthographicSize(360);
        // Bit 5 matches the layer set on the UI root, while the drawing camera's mask has only bit
        // 0. The preview camera further down has both bits, 1 + 32 = 33, to take in board and
        // lines together.
        uiCam->cullingMask(1u << 5);
        uiCam->depth(1);
        auto* board = engine->Create("BackGround", ui)->AddComponent<ui::TextureWidget>();
        board->width(1280);
        board->height(720);
        board->mainTexture(std::make_shared<ui::Texture>(ui::Texture{"Slate", 0, 0, {}, 1}));
        auto* lines = engine->Create("Parent");
        for (int s = 0; s < 100; ++s) {
            auto* l = engine->Create("Line", lines)->AddComponent<engine::LineRenderer>();
            l->sortingLayerName("foreground");
            l->startWidth(0.021f);
            l->endWidth(0.021f);
            l->positionCount(1000);
            for (int i = 0; i < 1000; ++i) {
                const float t = static_cast<float>(i) * 0.01f;
                // x sweeps from -1.4 towards 1.4 and wraps back at about point 800, where t * 0.35
                // reaches 2.8; y stays within 0.8 of zero, and s shifts the wave so that the lines
                // differ.
                l->SetPosition(i, {-1.4f + std::fmod(t * 0.35f, 2.8f),
                                   0.8f * std::sin(t * 1.7f + static_cast<float>(s)) * std::cos(t * 0.3f), 0});
            }
        }
        auto texture = std::make_shared<ui::Texture>(ui::Texture{"MiniMap", 160, 160, {}, 1});
        camera = engine->Create("MiniCamera", ui);
        auto* cam = camera->AddComponent<engine::Camera>();
        cam->orthographicSize(60);
        cam->cullingMask(1u | (1u << 5));
        // The camera draws into the same texture object that the Tex_MiniMap widget shows below.
        cam->targetTexture(texture);
        map = engine->Create("Tex_MiniMap", ui);
        map->localPosition({-450, 250, 0});
        auto* w = map->AddComponent<ui::TextureWidget>();
        w->width(160);
        w->height(160);
        w->depth(60);
        w->mainTexture(texture);
    }
    void Frame() {
        ++step;
        // Runs from -199 up to 199, jumps to -200 at step 400 and sweeps again.
        camera->localPosition({static_cast<float>(step % 400) - 200.0f, 0, 0});
        offscreen.Capture(*engine);
    }
};

void BM_Frame100kPointsPreviewFollowing(benchmark::State& state) {
    Slate s;
    s.Frame();
    for (auto _ : state) s.Frame();
}
BENCHMARK(BM_Frame100kPointsPreviewFollowing)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_Frame100kPointsPreviewHidden(benchmark::State& state) {
    Slate s;
    // Only the widget is switched off; the preview camera's object stays active and keeps moving
    // in Frame().
    s.map->SetActive(false);
    s.Frame();
    for (auto _ : state) s.Frame();
}
BENCHMARK(BM_Frame100kPointsPreviewHidden)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
