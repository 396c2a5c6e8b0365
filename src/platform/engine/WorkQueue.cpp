#include "platform/engine/WorkQueue.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "platform/engine/Engine.h"

namespace engine {

struct WorkQueue::State {
    struct Job {
        Step step;
        Done done;
        std::exception_ptr failure;
    };

    mutable std::mutex mutex;
    std::condition_variable wake, idle;
    std::deque<Job> queue;  // the front one is the one running
    bool running = false;
    bool stopping = false;
    std::vector<Job> finished;
    std::size_t unfinished = 0;  // queued, running or not handed over
    std::thread thread;

    // One step of `job`; true once it is finished, by itself or by throwing.
    static bool Advance(Job& job) {
        try {
            return job.step();
        } catch (...) {
            job.failure = std::current_exception();
            return true;
        }
    }

    void Finish(Job job) {
        job.step = nullptr;  // what the job holds goes here, off the frame
        std::lock_guard lock(mutex);
        finished.push_back(std::move(job));
    }

    void Loop() {
        // At the frame's own priority: the parent waits for the file, and the frame thread,
        // asleep between frames, still wins the core when it wakes.
        for (;;) {
            Job job;
            {
                std::unique_lock lock(mutex);
                wake.wait(lock, [this] { return stopping || !queue.empty(); });
                if (queue.empty()) return;
                job = std::move(queue.front());
                queue.pop_front();
                running = true;
            }
            while (!Advance(job)) {}
            Finish(std::move(job));
            std::lock_guard lock(mutex);
            running = false;
            if (queue.empty()) idle.notify_all();
        }
    }

    // The page's loop: steps of the front job until the slice is used up.
    void RunSlice(double ms) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double, std::milli>(ms);
        while (!queue.empty() && std::chrono::steady_clock::now() < until) {
            if (!Advance(queue.front())) continue;
            Job job = std::move(queue.front());
            queue.pop_front();
            Finish(std::move(job));
        }
    }

    void HandOver() {
        std::vector<Job> done;
        {
            std::lock_guard lock(mutex);
            done.swap(finished);
        }
        for (auto& job : done) {
            {
                std::lock_guard lock(mutex);
                --unfinished;
            }
            if (job.done) job.done(job.failure);
        }
    }
};

WorkQueue::WorkQueue() : state_(std::make_shared<State>()) {
    std::weak_ptr<State> weak = state_;
#ifdef __EMSCRIPTEN__
    Engine::AddFrameService([weak] {
        if (auto s = weak.lock()) {
            s->RunSlice(SLICE_MS);
            s->HandOver();
        }
    });
#else
    Engine::AddFrameService([weak] {
        if (auto s = weak.lock()) s->HandOver();
    });
    state_->thread = std::thread([s = state_.get()] { s->Loop(); });
#endif
}

WorkQueue::~WorkQueue() {
#ifdef __EMSCRIPTEN__
    Wait();
#else
    {
        std::lock_guard lock(state_->mutex);
        state_->stopping = true;
    }
    state_->wake.notify_all();
    if (state_->thread.joinable()) state_->thread.join();
#endif
}

void WorkQueue::Queue(Step step, Done done) {
    {
        std::lock_guard lock(state_->mutex);
        state_->queue.push_back({std::move(step), std::move(done), nullptr});
        ++state_->unfinished;
    }
    state_->wake.notify_one();
}

std::size_t WorkQueue::pending() const {
    std::lock_guard lock(state_->mutex);
    return state_->unfinished;
}

void WorkQueue::Wait() {
#ifdef __EMSCRIPTEN__
    while (!state_->queue.empty()) state_->RunSlice(1e9);
#else
    std::unique_lock lock(state_->mutex);
    state_->idle.wait(lock, [this] { return state_->queue.empty() && !state_->running; });
#endif
}

void WorkQueue::HandOver() { state_->HandOver(); }

}  // namespace engine
