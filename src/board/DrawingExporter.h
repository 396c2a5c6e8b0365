#pragma once
#include <atomic>
#include <cstddef>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "board/DrawingExport.h"
#include "board/ExportSteps.h"
#include "platform/engine/Handle.h"
#include "platform/engine/WorkQueue.h"
#include "platform/ui/ProgressMark.h"

// Saves drawings as files away from the frame, one after another: the parent goes on drawing,
// may leave the screen the save began on, and a second save waits for the first. While one is
// queued or running a progress mark shows on whatever screen is up. Process-wide: a save
// outlives its scene.
class DrawingExporter {
public:
    // On the main thread, once the file is written: its name, or what failed (the file is
    // then empty when it failed before a name was picked).
    using Done = std::function<void(const std::filesystem::path& file, std::exception_ptr failure)>;

    static DrawingExporter& Shared();
    // At the end of the program: finishes the saves queued (their `done` is not called) and
    // joins the worker. A later Shared() makes a new one.
    static void Finish();

    // Queues `drawing` to be painted and written as a new file in `folder`, named by
    // DrawingExport::NewFileIn when it is written ("png" or "webp" by the kind).
    void Save(ExportSteps::Kind kind, const std::filesystem::path& folder, DrawingExport::Drawing drawing, Done done);
    // Saves queued or running whose `done` has not run yet.
    std::size_t pending() const { return worker_.pending(); }
    // How far the running save is, 0 to 1.
    double progress() const { return progress_.load(); }
    // Blocks until no save is queued or running (tests, benchmarks); `done` waits for a frame.
    void Wait() { worker_.Wait(); }

private:
    DrawingExporter();
    // Every frame: the progress mark on the screen while saves are pending.
    static void ShowProgress();

    std::atomic<double> progress_{0};
    engine::Handle<ui::ProgressMark> mark_;  // the one showing, found without a walk
    engine::WorkQueue worker_;
};
