// The frame that ends a 1,000-point stroke, with and without keeping it in Drawings.db: the
// write happens on the store's thread, so the frame must cost the same either way. Beside
// it, what that write costs on its own thread (one transaction, synced to disk), and the
// gallery of 1,000 drawings opening.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "board/ChalkSlateDrawLine.h"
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

void BM_FrameThatEndsA1000PointStroke(benchmark::State& state) {
    const bool keep = state.range(0) != 0;
    Folder folder;
    scenes::RegisterSlateScene();
    auto b = std::make_unique<headless::HeadlessBackend>(1280, 720);
    auto* backend = b.get();
    engine::Engine engine(std::move(b));
    engine.LoadSceneNow(scenes::SlateScene::NAME);
    engine.RunFrame();
    auto* canvas = engine.Find("ChalkSlate")->GetComponent<ChalkSlateDrawLine>();
    canvas->bKeepDrawings = keep;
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
    state.counters["stroke_points"] = static_cast<double>(canvas->arrOfPosList.back().size());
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
}  // namespace

BENCHMARK_MAIN();
