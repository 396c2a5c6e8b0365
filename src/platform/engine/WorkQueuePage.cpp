#include <chrono>

#include "platform/engine/WorkQueueState.h"

// The browser page's backend: one thread, so the jobs run in slices of the page's frames, the
// front job's steps until the slice is used up.
namespace engine {

namespace {
void RunSlice(WorkQueue::State& s, double ms) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double, std::milli>(ms);
    while (!s.queue.empty() && std::chrono::steady_clock::now() < until) {
        if (!WorkQueue::State::Advance(s.queue.front())) continue;
        auto job = std::move(s.queue.front());
        s.queue.pop_front();
        s.Finish(std::move(job));
    }
}
}  // namespace

void WorkQueue::State::Start() {}

void WorkQueue::State::Stop() { WaitIdle(); }

void WorkQueue::State::Woken() {}

void WorkQueue::State::WaitIdle() {
    while (!queue.empty()) RunSlice(*this, 1e9);
}

void WorkQueue::State::Frame() {
    RunSlice(*this, SLICE_MS);
    HandOver();
}

}  // namespace engine
