// The frame that ends a 1,000-point stroke, with and without keeping it in Drawings.db: the
// write happens on the store's thread, so the frame must cost the same either way. Beside
// it, what that write costs on its own thread (one transaction, synced to disk), and the
// gallery of 1,000 drawings opening; and saving a drawing of a million points as a picture
// and as a replay while the slate goes on drawing, with the slowest frame meanwhile.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "board/ChalkSlateDrawLine.h"
#include "board/DrawingExport.h"
#include "board/DrawingExporter.h"
#include "board/DrawingPainter.h"
#include "board/GalleryScript.h"
#include "db/DrawingStore.h"
#include "platform/engine/DataFolders.h"
#include "platform/engine/Engine.h"
#include "platform/engine/PreferenceStore.h"
#include "platform/headless/HeadlessBackend.h"
#include "prefs/LocalStorage.h"
#include "prefs/Settings.h"
#include "scenes/GalleryScene.h"
#include "scenes/SlateScene.h"

namespace {
constexpr int kPoints = 1000;

struct Folder {
    std::filesystem::path dir;
    Folder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "slate-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
        dir = pattern;
        engine::DataFolders::SetWritable(dir);
        Settings::ResetForTesting();
        LocalStorage::ResetInstanceForTesting();
        engine::PreferenceStore::Reload();
    }
    ~Folder() {
        DrawingStore::CloseShared();
        Settings::ResetForTesting();
        LocalStorage::ResetInstanceForTesting();
        std::filesystem::remove_all(dir);
    }
};

// The slate at 1280x720 after its first frame; `keep`: its strokes go into Drawings.db.
struct Slate {
    std::unique_ptr<engine::Engine> engine;
    headless::HeadlessBackend* backend = nullptr;
    ChalkSlateDrawLine* canvas = nullptr;
    explicit Slate(bool keep) {
        scenes::RegisterSlateScene();
        auto b = std::make_unique<headless::HeadlessBackend>(1280, 720);
        backend = b.get();
        engine = std::make_unique<engine::Engine>(std::move(b));
        engine->LoadSceneNow(scenes::SlateScene::NAME);
        engine->RunFrame();
        canvas = engine->Find("ChalkSlate")->GetComponent<ChalkSlateDrawLine>();
        canvas->bKeepDrawings = keep;
    }
};

void BM_FrameThatEndsA1000PointStroke(benchmark::State& state) {
    const bool keep = state.range(0) != 0;
    Folder folder;
    Slate slate(keep);
    auto& engine = *slate.engine;
    auto* backend = slate.backend;
    int row = 0;
    for (auto _ : state) {
        // The stroke grows off the clock; the release frame is timed.
        const float y = 60.0f + static_cast<float>(row++ % 600);
        for (int i = 0; i < kPoints; ++i) {
            backend->Push({i == 0 ? engine::InputEvent::Type::PointerDown : engine::InputEvent::Type::PointerMove, 0,
                           150.0f + static_cast<float>(i) * 0.9f, y + static_cast<float>(i % 2)});
            engine.RunFrame();
        }
        backend->Push({engine::InputEvent::Type::PointerUp, 0, 150.0f + kPoints * 0.9f, y});
        const auto start = std::chrono::steady_clock::now();
        engine.RunFrame();
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        if (keep) DrawingStore::Shared().Flush();  // the next stroke does not queue behind this one
    }
    state.counters["stroke_points"] = static_cast<double>(slate.canvas->arrOfPosList.back().size());
    state.counters["kept"] = keep ? static_cast<double>(DrawingStore::Shared().written()) : 0;
}
BENCHMARK(BM_FrameThatEndsA1000PointStroke)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(30);

// The store's own thread: queue a 1,000-point stroke and wait until it is committed.
void BM_WriteOfA1000PointStroke(benchmark::State& state) {
    Folder folder;
    auto& store = DrawingStore::Shared();
    StoredStroke stroke;
    std::vector<engine::Vec3> points;
    for (int i = 0; i < kPoints; ++i) points.push_back({0.001f * static_cast<float>(i), 0.5f, 0});
    stroke.points = std::move(points);
    stroke.color = {1, 0, 0, 1};
    stroke.width = 0.014f;
    for (auto _ : state) {
        store.AddStroke(stroke, {});
        store.Flush();
    }
}
BENCHMARK(BM_WriteOfA1000PointStroke)->Unit(benchmark::kMicrosecond)->Iterations(100);
// The gallery with 1,000 kept drawings: from loading its scene to its first frame drawn in
// memory, and how many thumbnails it then holds (only the cards on screen).
void BM_GalleryOf1000DrawingsOpens(benchmark::State& state) {
    Folder folder;
    {
        auto& store = DrawingStore::Shared();
        StoredStroke stroke;
        std::vector<engine::Vec3> points;
        for (int i = 0; i < 40; ++i) points.push_back({-1.0f + 0.05f * static_cast<float>(i), 0.3f, 0});
        stroke.points = std::move(points);
        stroke.color = {0, 0, 1, 1};
        stroke.width = 0.021f;
        for (int d = 0; d < 1000; ++d) {
            store.AddStroke(stroke, {});
            store.Keep(DrawingPainter::ThumbnailPng);
        }
        store.Flush();
        DrawingStore::CloseShared();  // each run opens the file afresh, as at a start
    }
    scenes::RegisterGalleryScene();
    int thumbnails = 0, count = 0;
    for (auto _ : state) {
        DrawingStore::CloseShared();
        engine::Engine engine(std::make_unique<headless::HeadlessBackend>(1280, 720));
        const auto start = std::chrono::steady_clock::now();
        engine.LoadSceneNow(scenes::GalleryScene::NAME);
        engine.RunFrame();
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        auto* gallery = engine.Find("Gallery")->GetComponent<GalleryScript>();
        thumbnails = gallery->thumbnailsLoaded();
        count = DrawingStore::Shared().GalleryCount();
    }
    state.counters["drawings"] = count;
    state.counters["thumbnails_held"] = thumbnails;
}
BENCHMARK(BM_GalleryOf1000DrawingsOpens)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// A drawing of `points` points in strokes of 1,000, scribbled over a 1280x720 slate's area.
DrawingExport::Drawing BigDrawing(int points) {
    DrawingExport::Drawing drawing{{1090, 720}, {}, {}};
    for (int s = 0; s < points / kPoints; ++s) {
        StoredStroke stroke;
        std::vector<engine::Vec3> line;
        line.reserve(kPoints);
        for (int i = 0; i < kPoints; ++i) {
            const float t = static_cast<float>(i) / kPoints;
            line.push_back({-1.4f + 2.8f * t, 0.9f * std::sin(t * 20.0f + 0.37f * static_cast<float>(s)), 0});
        }
        stroke.points = std::move(line);
        stroke.color = {static_cast<float>(s % 5) / 4.0f, 0.5f, 1.0f - static_cast<float>(s % 3) / 2.0f, 1};
        stroke.width = 0.007f * static_cast<float>(1 + s % 6);
        drawing.strokes.push_back(std::move(stroke));
    }
    return drawing;
}

// From the tap on "Save" to the file written (the worker's time, the frames running beside
// it), and the slowest frame meanwhile: each frame grows a stroke on the slate.
void Export(benchmark::State& state, ExportSteps::Kind kind) {
    Folder folder;
    const auto drawing = BigDrawing(static_cast<int>(state.range(0)));
    Slate slate(false);
    auto& engine = *slate.engine;
    auto pointer = [&](engine::InputEvent::Type type, float x, float y) { slate.backend->Push({type, 0, x, y}); };
    double slowest = 0, slowestAlone = 0;
    long long frames = 0;
    // Frames at 60 Hz, as a screen shows them, each growing the stroke; the longest one.
    auto run = [&](const std::function<bool(int)>& more) {
        double longest = 0;
        auto due = std::chrono::steady_clock::now();
        for (int i = 0; more(i); ++i) {
            pointer(engine::InputEvent::Type::PointerMove, 300.0f + static_cast<float>(i % 600),
                    360.0f + static_cast<float>(i % 7));
            const auto before = std::chrono::steady_clock::now();
            engine.RunFrame();
            const auto after = std::chrono::steady_clock::now();
            longest = std::max(longest, std::chrono::duration<double, std::milli>(after - before).count());
            due += std::chrono::microseconds(16667);
            std::this_thread::sleep_until(due);
        }
        return longest;
    };
    for (auto _ : state) {
        bool done = false;
        std::exception_ptr failed;
        pointer(engine::InputEvent::Type::PointerDown, 300, 360);
        engine.RunFrame();
        // A second of the same frames without a save: what the machine alone costs them.
        state.PauseTiming();
        slowestAlone = std::max(slowestAlone, run([](int i) { return i < 60; }));
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        DrawingExporter::Shared().Save(kind, folder.dir, drawing,
                                       [&](const std::filesystem::path&, std::exception_ptr f) {
                                           done = true;
                                           failed = f;
                                       });
        slowest = std::max(slowest, run([&](int) {
                               ++frames;
                               return !done;
                           }));
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        pointer(engine::InputEvent::Type::PointerUp, 300, 360);
        engine.RunFrame();
        if (failed) std::rethrow_exception(failed);
    }
    DrawingExporter::Finish();
    state.counters["slowest_frame_ms"] = slowest;
    state.counters["slowest_frame_without_save_ms"] = slowestAlone;
    state.counters["frames"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
}
void export_png(benchmark::State& state) { Export(state, ExportSteps::Kind::Picture); }
void export_replay(benchmark::State& state) { Export(state, ExportSteps::Kind::Replay); }
BENCHMARK(export_png)->Arg(1000000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(export_replay)->Arg(1000000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
}  // namespace

BENCHMARK_MAIN();
