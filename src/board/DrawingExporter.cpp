#include "board/DrawingExporter.h"

#include <mutex>
#include <optional>

#include "platform/engine/Engine.h"
#include "platform/ui/ProgressMark.h"

namespace {
std::mutex g_mutex;  // the shared exporter's making and ending; frames read it unlocked
std::unique_ptr<DrawingExporter>& Instance() {
    static std::unique_ptr<DrawingExporter> instance;
    return instance;
}

// What one save does on the worker: its steps, then the file.
struct Job {
    ExportSteps steps;
    std::filesystem::path folder, file;
    const char* extension;
};
}  // namespace

DrawingExporter::DrawingExporter() = default;

DrawingExporter& DrawingExporter::Shared() {
    std::lock_guard lock(g_mutex);
    auto& instance = Instance();
    if (!instance) {
        instance.reset(new DrawingExporter());
        static std::once_flag service;
        std::call_once(service, [] { engine::Engine::AddFrameService(&DrawingExporter::ShowProgress); });
    }
    return *instance;
}

void DrawingExporter::Finish() {
    std::unique_ptr<DrawingExporter> ending;
    {
        std::lock_guard lock(g_mutex);
        ending = std::move(Instance());
    }
    ending.reset();  // joins, outside the lock: a save may take seconds
}

void DrawingExporter::Save(ExportSteps::Kind kind, const std::filesystem::path& folder, DrawingExport::Drawing drawing,
                           Done done) {
    const char* extension = kind == ExportSteps::Kind::Picture ? "png" : "webp";
    auto job = std::make_shared<Job>(Job{ExportSteps(kind, std::move(drawing)), folder, {}, extension});
    worker_.Queue(
        [this, job] {
            if (!job->steps.done()) {
                job->steps.Step();  // the file is written in a step of its own
                progress_.store(job->steps.progress());
                return false;
            }
            job->file = DrawingExport::NewFileIn(job->folder, job->extension);
            services::ImageEncoder::WriteNew(job->file, job->steps.bytes());
            progress_.store(1);
            return true;
        },
        [job, done = std::move(done)](std::exception_ptr failure) {
            if (done) done(job->file, failure);
        });
}

void DrawingExporter::ShowProgress() {
    auto* exporter = Instance().get();
    if (!exporter || exporter->pending() == 0 || exporter->mark_.get() || !engine::Engine::Current()) return;
    // TRANSLATORS: a plate at the bottom of the screen while a drawing is saved; {1} is the percent done.
    exporter->mark_ = ui::ProgressMark::Show(engine::Text::Tr("Saving {1}%"), []() -> std::optional<double> {
        auto* e = Instance().get();
        if (!e || e->pending() == 0) return std::nullopt;
        return e->progress();
    });
}
