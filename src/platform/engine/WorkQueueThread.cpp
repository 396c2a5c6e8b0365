#include "platform/engine/WorkQueueState.h"

// The desktop's backend: a thread of the queue's own runs its jobs; the frame hands them over.
namespace engine {

void WorkQueue::State::Start() {
    // At the frame's own priority: the parent waits for the file, and the frame thread,
    // asleep between frames, still wins the core when it wakes.
    thread = std::thread([this] {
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
    });
}

void WorkQueue::State::Stop() {
    {
        std::lock_guard lock(mutex);
        stopping = true;
    }
    wake.notify_all();
    if (thread.joinable()) thread.join();
}

void WorkQueue::State::Woken() { wake.notify_one(); }

void WorkQueue::State::WaitIdle() {
    std::unique_lock lock(mutex);
    idle.wait(lock, [this] { return queue.empty() && !running; });
}

void WorkQueue::State::Frame() { HandOver(); }

}  // namespace engine
