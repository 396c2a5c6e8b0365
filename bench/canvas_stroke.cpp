// Per-frame cost of the slate while one stroke grows to 10,000 points: the duplicate-point
// test must not make late frames of a long stroke dearer than early ones.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "board/ChalkSlateDrawLine.h"
#include "platform/engine/DataFolders.h"
#include "platform/engine/Engine.h"
#include "platform/engine/PreferenceStore.h"
#include "platform/headless/HeadlessBackend.h"
#include "prefs/LocalStorage.h"
#include "prefs/Settings.h"
#include "scenes/SlateScene.h"

namespace {
// Times 10,000 frames of one growing stroke and compares the average of the first 500 with that of
// the last 500, so a cost that rises with the stroke's length shows as a ratio above 1. Each
// iteration builds a whole slate, then sends one press followed by moves, one event a frame, and
// lifts the finger only after the timed frames. The finished stroke is read back from the canvas
// so that its point count stands beside the times.
constexpr int kPoints = 10000;
constexpr int kWindow = 500;  // frames averaged at each end

// A fresh slate on a throwaway data folder.
struct Slate {
    std::filesystem::path dir;
    headless::HeadlessBackend* backend = nullptr;
    std::unique_ptr<engine::Engine> engine;

    Slate() {
        std::string pattern = (std::filesystem::temp_directory_path() / "slate-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
        dir = pattern;
        engine::DataFolders::SetWritable(dir);
        Settings::ResetForTesting();
        LocalStorage::ResetInstanceForTesting();
        engine::PreferenceStore::Reload();
        scenes::RegisterSlateScene();
        auto b = std::make_unique<headless::HeadlessBackend>(1280, 720);
        // The engine takes ownership of the backend, so this raw pointer, kept for pushing events,
        // is good only while the engine lives.
        backend = b.get();
        engine = std::make_unique<engine::Engine>(std::move(b));
        engine->LoadSceneNow(scenes::SlateScene::NAME);
        engine->RunFrame();
    }
    ~Slate() {
        // The engine goes first, before the settings and storage are reset and the folder it ran
        // on is deleted.
        engine.reset();
        Settings::ResetForTesting();
        LocalStorage::ResetInstanceForTesting();
        std::filesystem::remove_all(dir);
    }
    // Every frame the finger reaches a pixel it has not touched yet, inside the drawing area.
    void Frame(engine::InputEvent::Type type, int i) {
        // Rows of 1,000 pixels, 5 apart: frame 2345 lands at x = 100 + 345 = 445, y = 10 + 5 * 2 =
        // 20, and frame 9999 at (1099, 55).
        const float x = 100.0f + static_cast<float>(i % 1000);
        const float y = 10.0f + 5.0f * static_cast<float>(i / 1000);
        backend->Push({type, 0, x, y});
        engine->RunFrame();
    }
};

void BM_FramesWhileAStrokeGrows(benchmark::State& state) {
    double first = 0, last = 0;
    size_t points = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto slate = std::make_unique<Slate>();
        std::vector<double> ns(kPoints);
        state.ResumeTiming();
        for (int i = 0; i < kPoints; ++i) {
            const auto start = std::chrono::steady_clock::now();
            slate->Frame(i == 0 ? engine::InputEvent::Type::PointerDown : engine::InputEvent::Type::PointerMove, i);
            ns[static_cast<size_t>(i)] =
                std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
        }
        state.PauseTiming();
        for (int i = 0; i < kWindow; ++i) {
            first += ns[static_cast<size_t>(i)];
            last += ns[static_cast<size_t>(kPoints - kWindow + i)];
        }
        // The release repeats the last position and ends the stroke before arrOfPosList is read;
        // its time is not among the samples.
        slate->Frame(engine::InputEvent::Type::PointerUp, kPoints - 1);
        auto* canvas = slate->engine->Find("ChalkSlate")->GetComponent<ChalkSlateDrawLine>();
        points = canvas->arrOfPosList.empty() ? 0 : canvas->arrOfPosList.back().size();
        slate.reset();
        state.ResumeTiming();
    }
    // Both sums run over the iterations, so 5 iterations of 500 frames divide by 2,500; the
    // further 1000 turns nanoseconds into microseconds.
    const double runs = static_cast<double>(state.iterations()) * kWindow;
    state.counters["first_frames_us"] = first / runs / 1000.0;
    state.counters["last_frames_us"] = last / runs / 1000.0;
    state.counters["last_over_first"] = last / first;
    state.counters["stroke_points"] = static_cast<double>(points);
}
BENCHMARK(BM_FramesWhileAStrokeGrows)->Unit(benchmark::kMillisecond)->Iterations(5);
}  // namespace

BENCHMARK_MAIN();
