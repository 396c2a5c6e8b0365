#include "platform/services/ImageDecodeJob.h"

#include <mutex>

#include "platform/engine/Engine.h"
#include "platform/engine/ThreadPriority.h"
#include "platform/engine/WorkQueue.h"
#include "platform/services/ImageDecoder.h"

namespace services {

// What the decode job reads and writes; the job itself stays on the main thread.
struct ImageDecodeJob::Work {
    std::vector<uint8_t> bytes;
    std::string name;
    ui::TextureRef texture;
    std::string error;
    std::weak_ptr<ImageDecodeJob> job;  // set before the work is queued, only read after
};

namespace {
using Work = ImageDecodeJob::Work;

// The image decodes of the process, one after another on a queue of their own. It ends with
// the process's statics: the decodes still queued run then, those of dropped jobs are skipped.
class Decodes {
public:
    static Decodes& Get() {
        static Decodes decodes;
        return decodes;
    }
    void Queue(std::shared_ptr<Work> work) {
        queue_.Queue(
            [this, work] {
                engine::ThreadPriority::Background();
                if (work->job.expired()) return true;
                work->texture = ImageDecoder::Decode(work->bytes, work->name, &work->error);
                if (work->job.expired()) return true;
                std::lock_guard lock(mutex_);
                finished_.push_back(work);
                return true;
            },
            nullptr);
    }
    std::vector<std::shared_ptr<Work>> TakeFinished() {
        std::lock_guard lock(mutex_);
        return std::exchange(finished_, {});
    }
    // Freeing an image can take milliseconds (tens of MB handed back to the system): the
    // results of dropped jobs are freed by the queue, not on the frame thread.
    void Discard(std::vector<std::shared_ptr<Work>> works) {
        if (works.empty()) return;
        queue_.Queue([works = std::move(works)] { return true; }, nullptr);
    }

private:
    Decodes() {
        engine::Engine::AddFrameService([] { ImageDecodeJob::PublishFinished(); });
    }

    std::mutex mutex_;
    std::vector<std::shared_ptr<Work>> finished_;
    engine::WorkQueue queue_;  // last, so its jobs end before what they use
};

}  // namespace

std::shared_ptr<ImageDecodeJob> ImageDecodeJob::Start(std::vector<uint8_t> bytes, std::string name) {
    std::shared_ptr<ImageDecodeJob> job(new ImageDecodeJob());
    auto work = std::make_shared<Work>();
    work->bytes = std::move(bytes);
    work->name = std::move(name);
    work->job = job;
    Decodes::Get().Queue(std::move(work));
    return job;
}

void ImageDecodeJob::PublishFinished() {
    std::vector<std::shared_ptr<Work>> dropped;
    for (auto& work : Decodes::Get().TakeFinished()) {
        auto job = work->job.lock();
        if (!job) {
            dropped.push_back(std::move(work));
            continue;
        }
        job->bytes_ = std::move(work->bytes);
        job->texture_ = std::move(work->texture);
        job->error_ = std::move(work->error);
        job->done_ = true;
    }
    Decodes::Get().Discard(std::move(dropped));
}

}  // namespace services
