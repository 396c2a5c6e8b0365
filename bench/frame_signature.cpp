// A window frame in which nothing changed costs only the frame signature; one in which a
// stroke grows costs the signature and the draw (bench_render_frame measures the draw).
#include <benchmark/benchmark.h>

#include <memory>

#include "platform/engine/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/engine/LineRenderer.h"
#include "platform/headless/HeadlessBackend.h"
#include "platform/render/FrameSignature.h"
#include "platform/ui/Sprite.h"

namespace {
void UnchangedFrameSignature(benchmark::State& state) {
    engine::Engine e(std::make_unique<headless::HeadlessBackend>());
    {
        engine::Engine::BuildScope scope(e);
        e.Create("Cam")->AddComponent<engine::Camera>()->orthographicSize(360);
        for (int i = 0; i < 60; ++i) e.Create("Button")->AddComponent<ui::Sprite>()->spriteName("Crayon_Red");
        auto* parent = e.Create("Parent");
        for (int s = 0; s < 100; ++s) {  // 100 strokes of 1,000 points: 100,000 points
            auto* line = e.Create("Stroke", parent)->AddComponent<engine::LineRenderer>();
            line->positionCount(1000);
            for (int p = 0; p < 1000; ++p) line->SetPosition(p, {p * 0.001f, s * 0.01f, 0});
        }
    }
    e.RunFrame();
    for (auto _ : state) benchmark::DoNotOptimize(render::FrameSignature::Of(e));
}
BENCHMARK(UnchangedFrameSignature)->Unit(benchmark::kMicrosecond);
}  // namespace

BENCHMARK_MAIN();
