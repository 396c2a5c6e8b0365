/*
 * Decodes images one at a time on a background thread and gives the results back on the main
 * thread. Start wraps the bytes in a Work and queues it; the thread decodes it and adds it to a
 * finished list, which PublishFinished, run as a frame service, moves into the jobs. One mutex
 * guards the three lists, while decoding and freeing happen outside it. A Work points to its job
 * only weakly, so dropping the last shared_ptr to a job cancels it.
 */
#include "platform/services/ImageDecodeJob.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "platform/engine/Engine.h"
#include "platform/engine/ThreadPriority.h"
#include "platform/services/ImageDecoder.h"

namespace services {

// What the decode thread reads and writes; the job itself stays on the main thread.
struct ImageDecodeJob::Work {
    std::vector<uint8_t> bytes;
    std::string name;
    ui::TextureRef texture;
    std::string error;
    std::weak_ptr<ImageDecodeJob> job;  // set before the work is queued, only read after
};

namespace {
using Work = ImageDecodeJob::Work;

class DecodeThread {
public:
    static DecodeThread& Get() {
        static DecodeThread* thread = new DecodeThread();  // lives to the end of the process
        return *thread;
    }
    void Queue(std::shared_ptr<Work> work) {
        {
            std::lock_guard lock(mutex_);
            queue_.push_back(std::move(work));
        }
        wake_.notify_one();
    }
    std::vector<std::shared_ptr<Work>> TakeFinished() {
        std::lock_guard lock(mutex_);
        // Taking the whole list in one exchange keeps the lock short and hands each result over
        // once.
        return std::exchange(finished_, {});
    }
    // Freeing an image can take milliseconds (tens of MB handed back to the system): the
    // results of dropped jobs are freed here, not on the frame thread.
    void Discard(std::vector<std::shared_ptr<Work>> works) {
        if (works.empty()) return;
        {
            std::lock_guard lock(mutex_);
            for (auto& w : works) discarded_.push_back(std::move(w));
        }
        wake_.notify_one();
    }

private:
    DecodeThread() {
        engine::Engine::AddFrameService([] { ImageDecodeJob::PublishFinished(); });
        // Detached because nothing ever joins it; that holds only while the object whose mutex and
        // lists it uses is never deleted.
        std::thread([this] { Loop(); }).detach();
    }
    void Loop() {
        engine::ThreadPriority::Background();
        for (;;) {
            std::shared_ptr<Work> work;
            std::vector<std::shared_ptr<Work>> discarded;
            {
                std::unique_lock lock(mutex_);
                // The condition is tested before sleeping, so work queued while the thread was
                // busy is not missed.
                wake_.wait(lock, [this] { return !queue_.empty() || !discarded_.empty(); });
                discarded.swap(discarded_);
                if (!queue_.empty()) {
                    work = std::move(queue_.front());
                    queue_.pop_front();
                }
            }
            // Done after the lock is released: freeing large images under it would make the main
            // thread wait in Queue or TakeFinished.
            discarded.clear();
            // There is no work when the thread woke only to free results. The test is expired()
            // and not lock(), which could leave this thread as the job's last owner.
            if (!work || work->job.expired()) continue;
            work->texture = ImageDecoder::Decode(work->bytes, work->name, &work->error);
            // Catches a job dropped during the decode, so its pixels are freed on this thread. One
            // dropped later is caught in PublishFinished.
            if (work->job.expired()) continue;
            std::lock_guard lock(mutex_);
            finished_.push_back(std::move(work));
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::shared_ptr<Work>> queue_;
    std::vector<std::shared_ptr<Work>> finished_, discarded_;
};

}  // namespace

std::shared_ptr<ImageDecodeJob> ImageDecodeJob::Start(std::vector<uint8_t> bytes, std::string name) {
    // The constructor is private, so make_shared could not call it.
    std::shared_ptr<ImageDecodeJob> job(new ImageDecodeJob());
    auto work = std::make_shared<Work>();
    work->bytes = std::move(bytes);
    work->name = std::move(name);
    work->job = job;
    // Queued last, because from here the decode thread may read and write the Work without a lock.
    DecodeThread::Get().Queue(std::move(work));
    return job;
}

void ImageDecodeJob::PublishFinished() {
    std::vector<std::shared_ptr<Work>> dropped;
    for (auto& work : DecodeThread::Get().TakeFinished()) {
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
    DecodeThread::Get().Discard(std::move(dropped));
}

}  // namespace services
