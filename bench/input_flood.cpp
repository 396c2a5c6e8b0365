// A flood of input on the real slate scene (headless backend, events through its queue):
// 100,000 pointer events over 10 s of 60 Hz frames, strokes of every length a child's scribble
// has, then a tap on a crayon. Counters: the points the canvas recorded against the moves sent,
// how many of them by the flood's last frame, and the frame in which the tap took effect.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "board/ChalkSlateDrawLine.h"
#include "db/DrawingStore.h"
#include "platform/engine/DataFolders.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/headless/HeadlessBackend.h"
#include "platform/ui/BoxCollider.h"
#include "scenes/SlateScene.h"

namespace {

using Type = engine::InputEvent::Type;
constexpr int kEvents = 100000;
constexpr int kFrames = 600;  // 10 s at 60 Hz
// Stroke lengths in events (down, moves, up), in turn: strokes of 1,000 events (Arg 0), or a mix
// from quick dabs (half a frame's events) to long scribbles (Arg 1). A pointer takes one press
// a frame, so strokes shorter than a frame's events hold the queue back.
constexpr int kStrokeLengths[2][6] = {{1000, 1000, 1000, 1000, 1000, 1000}, {90, 400, 1500, 150, 3000, 600}};

struct Flood {
    std::vector<engine::InputEvent> events;
    size_t points = 0;  // every press, move and release is a point of its stroke (all distinct)
};

Flood MakeFlood(float cx, float cy, int mix) {
    Flood f;
    int stroke = 0;
    while (f.events.size() < kEvents) {
        const int length = std::min<int>(kStrokeLengths[mix][stroke % 6], kEvents - static_cast<int>(f.events.size()));
        if (length < 2) break;
        for (int i = 0; i < length; ++i) {
            const float t = static_cast<float>(i);
            // Distinct points inside the board: a zigzag whose phase follows the stroke.
            const float x = cx - 300 + std::fmod(t * 0.37f + static_cast<float>(stroke) * 7.0f, 600.0f);
            const float y = cy + 150 * std::sin(t * 0.05f + static_cast<float>(stroke));
            const Type type = i == 0 ? Type::PointerDown : i + 1 == length ? Type::PointerUp : Type::PointerMove;
            f.events.push_back({type, 0, x, y});
            ++f.points;
        }
        ++stroke;
    }
    return f;
}

size_t Recorded(const ChalkSlateDrawLine& c) {
    size_t n = c.pointsList.size();
    for (const auto& s : c.arrOfPosList) n += s.size();
    return n;
}

void input_flood(benchmark::State& state) {
    char pattern[] = "/tmp/slate-flood-XXXXXX";
    const std::filesystem::path dir = mkdtemp(pattern);
    engine::DataFolders::SetWritable(dir);
    scenes::RegisterSlateScene();
    double recorded = 0, atEnd = 0, expected = 0, tapFrame = 0, worstMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto b = std::make_unique<headless::HeadlessBackend>(1280, 720);
        auto* backend = b.get();
        auto engine = std::make_unique<engine::Engine>(std::move(b));
        engine->LoadSceneNow(scenes::SlateScene::NAME);
        engine->RunFrame();
        auto& canvas = *engine->Find("ChalkSlate")->GetComponentInChildren<ChalkSlateDrawLine>();
        const Flood flood = MakeFlood(640, 380, static_cast<int>(state.range(0)));
        state.ResumeTiming();

        size_t sent = 0;
        for (int frame = 0; frame < kFrames; ++frame) {
            const size_t until = flood.events.size() * static_cast<size_t>(frame + 1) / kFrames;
            for (; sent < until; ++sent) backend->Push(flood.events[sent]);
            const auto t0 = std::chrono::steady_clock::now();
            engine->RunFrame();
            worstMs = std::max(worstMs, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        }
        const size_t recordedAtEnd = Recorded(canvas);
        // Right after: a tap on the blue crayon, pressed in one frame and released in the next;
        // the frames from the release until it is the chosen colour (1: the release's own).
        const auto bounds = engine->Find("BlueColorButton")->GetComponentInChildren<ui::BoxCollider>()->ScreenBounds();
        const float x = bounds->left + bounds->width / 2, y = bounds->top + bounds->height / 2;
        const engine::Color before = canvas.ColorSelected;
        backend->Push({Type::PointerDown, 0, x, y});
        engine->RunFrame();
        backend->Push({Type::PointerUp, 0, x, y});
        int frames = 0;
        while (canvas.ColorSelected == before && frames < 100000) {
            engine->RunFrame();
            ++frames;
        }

        state.PauseTiming();
        recorded = static_cast<double>(Recorded(canvas));
        expected = static_cast<double>(flood.points);
        atEnd = static_cast<double>(recordedAtEnd);
        tapFrame = frames;
        engine.reset();
        DrawingStore::CloseShared();
        state.ResumeTiming();
    }
    state.counters["points_sent"] = expected;
    state.counters["points_recorded"] = recorded;
    state.counters["recorded_by_last_frame"] = atEnd;
    state.counters["tap_lands_in_frame"] = tapFrame;
    state.counters["slowest_frame_ms"] = worstMs;
    std::filesystem::remove_all(dir);
}
BENCHMARK(input_flood)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
