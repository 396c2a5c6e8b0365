/*
 * Runs queued jobs away from the frame and brings their results back to the main thread. Queue
 * adds a job to the shared State, a backend calls Advance until the job ends, Finish moves it to
 * `finished`, and HandOver runs its `done`. One frame service, Serve, does this for the living
 * queues, which it finds through weak pointers.
 */
#include "platform/engine/WorkQueue.h"

#include <algorithm>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/WorkQueueState.h"

namespace engine {

namespace {
// The queues alive, for the one frame service that serves them all.
std::mutex g_liveMutex;
std::vector<std::weak_ptr<WorkQueue::State>>& Live() {
    static std::vector<std::weak_ptr<WorkQueue::State>> live;
    return live;
}

// Strong references keep each State alive while it is served, and g_liveMutex is free again by
// then, so a callback may create another queue.
std::vector<std::shared_ptr<WorkQueue::State>> LiveNow() {
    std::lock_guard lock(g_liveMutex);
    std::vector<std::shared_ptr<WorkQueue::State>> out;
    for (auto& weak : Live())
        if (auto s = weak.lock()) out.push_back(std::move(s));
    return out;
}

void Serve() {
    for (auto& s : LiveNow()) s->Frame();
}
}  // namespace

// An exception ends the job like a normal finish and is kept for HandOver, so it does not escape
// on the worker thread.
bool WorkQueue::State::Advance(Job& job) {
    try {
        return job.step();
    } catch (...) {
        job.failure = std::current_exception();
        return true;
    }
}

void WorkQueue::State::Finish(Job job) {
    job.step = nullptr;  // what the job holds goes here, off the frame
    std::lock_guard lock(mutex);
    finished.push_back(std::move(job));
}

void WorkQueue::State::HandOver() {
    std::vector<Job> done;
    {
        std::lock_guard lock(mutex);
        done.swap(finished);
    }
    // Every job is handed over before the first failure nobody took is thrown.
    std::exception_ptr untaken;
    for (auto& job : done) {
        {
            std::lock_guard lock(mutex);
            // Counted down before `done` runs, so pending() called inside it no longer includes
            // this job. The lock is released first because `done` may queue more.
            --unfinished;
        }
        try {
            if (job.done) {
                job.done(job.failure);
            } else if (job.failure) {
                std::rethrow_exception(job.failure);
            }
        } catch (...) {
            if (!untaken) untaken = std::current_exception();
        }
    }
    if (untaken) std::rethrow_exception(untaken);
}

WorkQueue::WorkQueue(Pace pace) : state_(std::make_shared<State>(pace)) {
    static std::once_flag service;
    std::call_once(service, [] { Engine::AddFrameService(&Serve); });
    {
        std::lock_guard lock(g_liveMutex);
        std::erase_if(Live(), [](const std::weak_ptr<State>& w) { return w.expired(); });
        Live().push_back(state_);
    }
    state_->Start();
}

// The thread uses the State through a raw pointer, so it must have ended before the State can go.
WorkQueue::~WorkQueue() { state_->Stop(); }

void WorkQueue::Queue(Step step, Done done) {
    {
        std::lock_guard lock(state_->mutex);
        state_->queue.push_back({std::move(step), std::move(done), nullptr});
        ++state_->unfinished;
    }
    // Woken after the lock is released, so the worker does not wake only to wait for the mutex.
    state_->Woken();
}

void WorkQueue::Post(std::function<void()> job, Done done) {
    // A step that returns true at once makes the whole job a single step.
    Queue(
        [job = std::move(job)] {
            job();
            return true;
        },
        std::move(done));
}

std::size_t WorkQueue::pending() const {
    std::lock_guard lock(state_->mutex);
    return state_->unfinished;
}

void WorkQueue::Wait() { state_->WaitIdle(); }

void WorkQueue::HandOver() { state_->HandOver(); }

void WorkQueue::Settle() {
    // What is handed over may queue more (a list, then its pictures): until all of it is in.
    for (bool more = true; more;) {
        more = false;
        for (auto& s : LiveNow()) {
            if (s->pace != Pace::SettledEachFrame) continue;
            s->WaitIdle();
            s->HandOver();
            std::lock_guard lock(s->mutex);
            more = more || s->unfinished > 0;
        }
    }
}

}  // namespace engine
