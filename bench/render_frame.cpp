// Frame costs of the scene renderer on SDL's software renderer at 1280x720.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "platform/engine/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/engine/LineRenderer.h"
#include "platform/headless/HeadlessBackend.h"
#include "platform/render/Offscreen.h"
#include "platform/render/SceneRenderer.h"
#include "platform/ui/Sprite.h"

namespace {

// A slate with `strokes` strokes of `points` points each: scribbles across the board.
struct Slate {
    std::unique_ptr<engine::Engine> engine;
    engine::GameObject* lines = nullptr;
    engine::LineRenderer* last = nullptr;
    render::Offscreen offscreen;

    Slate(int strokes, int points) {
        engine = std::make_unique<engine::Engine>(std::make_unique<headless::HeadlessBackend>(1280, 720));
        engine::Engine::BuildScope scope(*engine);
        auto* cam = engine->Create("MyCamera")->AddComponent<engine::Camera>();
        cam->orthographicSize(1);
        cam->cullingMask(1u);
        cam->clearsScreen(true);
        auto* ui = engine->Create("UI Root");
        ui->layer(5);
        auto* uiCam = engine->Create("UICamera", ui)->AddComponent<engine::Camera>();
        uiCam->orthographicSize(360);
        uiCam->cullingMask(1u << 5);
        uiCam->depth(1);
        auto* slate = engine->Create("Slate", ui)->AddComponent<ui::Sprite>();
        slate->spriteName("Slate");
        slate->width(1280);
        slate->height(720);
        for (const char* name : {"Play_Button", "Undo_Button", "Wipe_Button", "Crayon_Red", "Crayon_Blue"}) {
            auto* b = engine->Create(name, ui)->AddComponent<ui::Sprite>();
            b->spriteName(name);
            b->width(112);
            b->height(112);
            b->depth(20);
        }
        lines = engine->Create("Lines");
        for (int s = 0; s < strokes; ++s) AddStroke(s, points);
    }

    void AddStroke(int s, int points) {
        auto* l = engine->Create("Line", lines)->AddComponent<engine::LineRenderer>();
        l->sortingLayerName("foreground");
        l->useWorldSpace(false);
        l->startWidth(0.021f);
        l->endWidth(0.021f);
        const engine::Color c{static_cast<float>(s % 3) / 2, static_cast<float>(s % 5) / 4, 0.8f, 1};
        l->startColor(c);
        l->endColor(c);
        l->positionCount(points);
        for (int i = 0; i < points; ++i) l->SetPosition(i, Point(s, i));
        last = l;
    }

    static engine::Vec3 Point(int s, int i) {
        const float t = static_cast<float>(i) * 0.01f;
        return {-1.4f + std::fmod(t * 0.35f, 2.8f), 0.8f * std::sin(t * 1.7f + static_cast<float>(s)) * std::cos(t * 0.3f), 0};
    }

    void Grow() {
        const int n = last->positionCount();
        last->positionCount(n + 1);
        last->SetPosition(n, Point(99, n));
    }
};

void BM_Frame100kPointsUnchanged(benchmark::State& state) {
    Slate s(100, 1000);
    s.offscreen.Capture(*s.engine);
    for (auto _ : state) s.offscreen.Capture(*s.engine);
}
BENCHMARK(BM_Frame100kPointsUnchanged)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_Frame100kPointsStrokeGrows(benchmark::State& state) {
    Slate s(100, 1000);
    s.offscreen.Capture(*s.engine);
    for (auto _ : state) {
        s.Grow();
        s.offscreen.Capture(*s.engine);
    }
}
BENCHMARK(BM_Frame100kPointsStrokeGrows)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Undo, wipe or the first frame: every stroke drawn again from its cached triangles.
void BM_Frame100kPointsRedrawAll(benchmark::State& state) {
    Slate s(100, 1000);
    s.offscreen.Capture(*s.engine);
    for (auto _ : state) {
        s.lines->children().front()->SetActive(!s.lines->children().front()->activeSelf());
        s.offscreen.Capture(*s.engine);
    }
}
BENCHMARK(BM_Frame100kPointsRedrawAll)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The scene with no strokes: the floor every frame pays (board, buttons, read-back).
void BM_FrameEmptySlate(benchmark::State& state) {
    Slate s(0, 0);
    s.offscreen.Capture(*s.engine);
    for (auto _ : state) s.offscreen.Capture(*s.engine);
}
BENCHMARK(BM_FrameEmptySlate)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
