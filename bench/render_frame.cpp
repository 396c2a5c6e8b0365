// Frame costs of the scene renderer on SDL's software renderer at 1280x720, each beside the
// copy of one frame (`frame_copy`), the floor any drawn frame pays.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "board/LineRendererSortLayerScript.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/LineRenderer.h"
#include "platform/headless/HeadlessBackend.h"
#include "platform/render/Offscreen.h"
#include "platform/render/SceneRenderer.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/TextureWidget.h"

namespace {

constexpr int kPointsPerStroke = 1000;

// What the slate's scripts ask every frame whatever is drawn: where their widgets are on the
// screen (the pen's canvas, the buttons), each through the camera of the widget's layer. A
// `pen` call runs once in the next frame's updates, where the canvas makes and grows strokes.
class BoundsQueries : public engine::Component {
public:
    std::vector<ui::Widget*> widgets;
    size_t found = 0;
    std::function<void()> pen;

protected:
    void Update() override {
        for (auto* w : widgets)
            if (w->ScreenBounds()) ++found;
        if (pen) std::exchange(pen, nullptr)();
    }
};

// A slate with strokes of 1,000 points each, scribbles across the board, and optionally the
// finger preview and the duster with its overlay.
struct Slate {
    std::unique_ptr<engine::Engine> engine;
    engine::GameObject* lines = nullptr;
    engine::LineRenderer* last = nullptr;
    engine::GameObject* previewCamera = nullptr;
    engine::GameObject* duster = nullptr;
    ui::Sprite* overlay = nullptr;
    render::Offscreen offscreen;
    int step = 0;

    BoundsQueries* queries = nullptr;

    explicit Slate(int points, bool preview = false, bool dusting = false, int pointsPerStroke = kPointsPerStroke) {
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
        queries = engine->Create("Queries", ui)->AddComponent<BoundsQueries>();
        queries->widgets.push_back(slate);
        for (const char* name : {"Play_Button", "Undo_Button", "Wipe_Button", "Crayon_Red", "Crayon_Blue"}) {
            auto* b = engine->Create(name, ui)->AddComponent<ui::Sprite>();
            b->spriteName(name);
            b->width(112);
            b->height(112);
            b->depth(20);
            queries->widgets.push_back(b);
        }
        if (preview) {
            auto texture = std::make_shared<ui::Texture>(ui::Texture{"MiniMap", 160, 160, {}, 1});
            previewCamera = engine->Create("MiniCamera", ui);
            auto* pc = previewCamera->AddComponent<engine::Camera>();
            pc->orthographicSize(60);
            pc->cullingMask(1u | (1u << 5));
            pc->targetTexture(texture);
            auto* map = engine->Create("Tex_MiniMap", ui);
            map->localPosition({-450, 250, 0});
            auto* w = map->AddComponent<ui::TextureWidget>();
            w->width(160);
            w->height(160);
            w->depth(60);
            w->mainTexture(texture);
        }
        if (dusting) {
            overlay = engine->Create("BlackDusterBg", ui)->AddComponent<ui::Sprite>();
            overlay->spriteName("Duster_Overlay");
            overlay->width(1280);
            overlay->height(720);
            overlay->depth(50);
            duster = engine->Create("MovingDuster", ui);
            auto* d = duster->AddComponent<ui::Sprite>();
            d->spriteName("Duster");
            d->width(200);
            d->height(120);
            d->depth(51);
        }
        lines = engine->Create("Lines");
        for (int s = 0; s < points / pointsPerStroke; ++s) AddStroke(s, pointsPerStroke);
    }

    // A stroke on its own object, with the script that keeps it on the stroke layer. With
    // `asSlate` the line is made as the slate's canvas makes it: the script alone gives it
    // its layer and order.
    void AddStroke(int s, int points, bool asSlate = false) {
        auto* o = engine->Create("Line", lines);
        auto* l = o->AddComponent<engine::LineRenderer>();
        if (!asSlate) {
            l->sortingLayerName("foreground");
            l->sortingOrder(10);
        }
        l->useWorldSpace(false);
        l->startWidth(0.021f);
        l->endWidth(0.021f);
        const engine::Color c{static_cast<float>(s % 3) / 2, static_cast<float>(s % 5) / 4, 0.8f, 1};
        l->startColor(c);
        l->endColor(c);
        l->positionCount(points);
        for (int i = 0; i < points; ++i) l->SetPosition(i, Point(s, i));
        o->AddComponent<LineRendererSortLayerScript>();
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

    engine::GameObject* Stroke(size_t i) { return lines->children()[i].get(); }
    size_t Strokes() { return lines->children().size(); }
    size_t drawn = 0;  // output pixels the timed frames drew, in all
    void Frame() { offscreen.Capture(*engine); }
    // A whole frame: the scripts, then the picture.
    void Run() {
        engine->RunFrame();
        Frame();
    }
    void Timed() {
        Frame();
        drawn += offscreen.renderer().stats().pixelsDrawn;
    }
    // Of the output, the share each timed frame drew (1: every pixel), as a counter.
    void Report(benchmark::State& state) const {
        state.counters["drawn"] = static_cast<double>(drawn) / (1280.0 * 720.0 * static_cast<double>(state.iterations()));
    }
};

void Repeat(benchmark::internal::Benchmark* b, int repetitions) {
    b->Unit(benchmark::kMillisecond)->Repetitions(repetitions)->ReportAggregatesOnly(true);
}

// The physical floor: one 1280x720 RGBA frame copied, warm.
void frame_copy(benchmark::State& state) {
    std::vector<uint8_t> a(1280 * 720 * 4, 1), b(a.size());
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), a.size());
        benchmark::DoNotOptimize(b.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(frame_copy)->Apply([](auto* b) { Repeat(b, 5); });

// The frame after the last stroke is undone (its object goes away); it comes back untimed.
void undo_last(benchmark::State& state) {
    Slate s(static_cast<int>(state.range(0)));
    s.Frame();
    for (auto _ : state) {
        auto* lastStroke = s.Stroke(s.Strokes() - 1);
        lastStroke->SetActive(false);
        s.Timed();
        state.PauseTiming();
        lastStroke->SetActive(true);
        s.Frame();
        state.ResumeTiming();
    }
    s.Report(state);
}
BENCHMARK(undo_last)->Arg(100000)->Apply([](auto* b) { Repeat(b, 5); });
BENCHMARK(undo_last)->Arg(1000000)->Apply([](auto* b) { Repeat(b, 3); });

// Undo after undo: each frame loses one more stroke from the end; at half the strokes all come
// back (untimed).
void undo_repeated(benchmark::State& state) {
    Slate s(static_cast<int>(state.range(0)));
    s.Frame();
    size_t shown = s.Strokes();
    for (auto _ : state) {
        if (shown == s.Strokes() / 2) {
            state.PauseTiming();
            for (size_t i = shown; i < s.Strokes(); ++i) s.Stroke(i)->SetActive(true);
            shown = s.Strokes();
            s.Frame();
            state.ResumeTiming();
        }
        s.Stroke(--shown)->SetActive(false);
        s.Frame();
    }
}
BENCHMARK(undo_repeated)->Arg(1000000)->Apply([](auto* b) { Repeat(b, 3); });

// Every stroke drawn again: the first stroke goes and comes back each frame (the first
// picture, a wipe, a lost device cost the same).
void full_redraw(benchmark::State& state) {
    Slate s(static_cast<int>(state.range(0)));
    s.Frame();
    for (auto _ : state) {
        s.Stroke(0)->SetActive(!s.Stroke(0)->activeSelf());
        s.Frame();
    }
}
BENCHMARK(full_redraw)->Arg(100000)->Apply([](auto* b) { Repeat(b, 5); });
BENCHMARK(full_redraw)->Arg(1000000)->Apply([](auto* b) { Repeat(b, 3); });

// Drawing: the last stroke grows by a point a frame.
void stroke_grows(benchmark::State& state) {
    Slate s(static_cast<int>(state.range(0)));
    s.Frame();
    for (auto _ : state) {
        s.Grow();
        s.Timed();
    }
    s.Report(state);
}
BENCHMARK(stroke_grows)->Arg(100000)->Apply([](auto* b) { Repeat(b, 5); });
BENCHMARK(stroke_grows)->Arg(1000000)->Apply([](auto* b) { Repeat(b, 3); });

// Drawing with the finger preview shown, its camera following the finger.
void drawing_preview(benchmark::State& state) {
    Slate s(static_cast<int>(state.range(0)), true);
    s.Frame();
    for (auto _ : state) {
        ++s.step;
        s.Grow();
        s.previewCamera->localPosition({static_cast<float>(s.step % 400) - 200.0f, 0, 0});
        s.Timed();
    }
    s.Report(state);
}
BENCHMARK(drawing_preview)->Arg(1000000)->Apply([](auto* b) { Repeat(b, 3); });

// A wipe in progress over 100,000 points: the overlay fades in and the duster moves.
void duster_frame(benchmark::State& state) {
    Slate s(100000, false, true);
    s.Frame();
    for (auto _ : state) {
        ++s.step;
        s.overlay->alpha(0.2f + 0.5f * static_cast<float>(s.step % 50) / 50.0f);
        s.duster->localPosition({static_cast<float>(s.step % 600) - 300.0f, 100, 0});
        s.Timed();
    }
    s.Report(state);
}
BENCHMARK(duster_frame)->Apply([](auto* b) { Repeat(b, 5); });

// Nothing changed: the layer is shown as it is.
void frame_unchanged(benchmark::State& state) {
    Slate s(static_cast<int>(state.range(0)));
    s.Frame();
    for (auto _ : state) s.Frame();
}
BENCHMARK(frame_unchanged)->Arg(100000)->Apply([](auto* b) { Repeat(b, 5); });

// The finger goes down for a new stroke: the frame that makes it with its first point and the
// next, which adds a second; the stroke goes away again off the clock.
void pen_down(benchmark::State& state) {
    Slate s(static_cast<int>(state.range(0)));
    s.Run();
    s.Run();
    double first = 0, second = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        s.queries->pen = [&s] { s.AddStroke(99, 1, true); };
        s.Run();
        const auto t1 = std::chrono::steady_clock::now();
        s.queries->pen = [&s] { s.Grow(); };
        s.Run();
        const auto t2 = std::chrono::steady_clock::now();
        first += std::chrono::duration<double, std::milli>(t1 - t0).count();
        second += std::chrono::duration<double, std::milli>(t2 - t1).count();
        state.PauseTiming();
        s.engine->Destroy(s.Stroke(s.Strokes() - 1));
        s.Run();
        s.last = s.Stroke(s.Strokes() - 1)->GetComponent<engine::LineRenderer>();
        s.Run();
        state.ResumeTiming();
    }
    state.counters["first_ms"] = first / static_cast<double>(state.iterations());
    state.counters["second_ms"] = second / static_cast<double>(state.iterations());
}
BENCHMARK(pen_down)->Arg(100000)->Apply([](auto* b) { Repeat(b, 5); });
BENCHMARK(pen_down)->Arg(1000000)->Apply([](auto* b) { Repeat(b, 3); });

constexpr int kShortStroke = 100;

// The scripts' part of a frame (input, start, updates, routines), nothing drawn, on a slate of
// N strokes of 100 points.
void frame_logic(benchmark::State& state) {
    Slate s(static_cast<int>(state.range(0)) * kShortStroke, false, false, kShortStroke);
    s.engine->RunFrame();
    for (auto _ : state) s.engine->RunFrame();
    if (s.queries->found == 0) state.SkipWithError("no widget was found on the screen");
}
BENCHMARK(frame_logic)->Arg(100)->Arg(10000)->Apply([](auto* b) { Repeat(b, 5); });

// A whole frame in which nothing changed, on a slate of N strokes of 100 points.
void nothing_changed(benchmark::State& state) {
    Slate s(static_cast<int>(state.range(0)) * kShortStroke, false, false, kShortStroke);
    s.Run();
    s.Run();
    for (auto _ : state) {
        s.engine->RunFrame();
        s.Timed();
    }
    s.Report(state);
}
BENCHMARK(nothing_changed)->Arg(100)->Arg(10000)->Apply([](auto* b) { Repeat(b, 5); });

// The scene with no strokes: the floor every frame pays (board, buttons).
void empty_slate(benchmark::State& state) {
    Slate s(0);
    s.Frame();
    for (auto _ : state) s.Frame();
}
BENCHMARK(empty_slate)->Apply([](auto* b) { Repeat(b, 5); });

double ResidentMB() {
    std::ifstream statm("/proc/self/statm");
    double size = 0, resident = 0;
    statm >> size >> resident;
    return resident * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

double HeapMB() {
    const struct mallinfo2 m = mallinfo2();
    return static_cast<double>(m.uordblks + m.hblkhd) / (1024.0 * 1024.0);
}

// Not a time: the resident set and the live heap (in use, mapped blocks included) after the
// first full picture of N points, and what the slate added per point over the process before
// it. Run it on its own (--benchmark_filter=memory) so other benchmarks leave nothing behind.
void memory_full_picture(benchmark::State& state) {
    const double rss0 = ResidentMB(), heap0 = HeapMB();
    double rss = 0, heap = 0, checkpoints = 0;
    for (auto _ : state) {
        Slate s(static_cast<int>(state.range(0)));
        s.Frame();
        rss = ResidentMB();
        heap = HeapMB();
        checkpoints = static_cast<double>(s.offscreen.renderer().stats().checkpointBytes) / (1024.0 * 1024.0);
    }
    state.counters["rss_MB"] = rss;
    state.counters["heap_MB"] = heap;
    state.counters["rss_per_heap"] = rss / heap;
    state.counters["checkpoints_MB"] = checkpoints;
    state.counters["bytes_per_point"] = (rss - rss0) * 1024.0 * 1024.0 / static_cast<double>(state.range(0));
    state.counters["heap_bytes_per_point"] = (heap - heap0) * 1024.0 * 1024.0 / static_cast<double>(state.range(0));
}
BENCHMARK(memory_full_picture)->Arg(1000000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
