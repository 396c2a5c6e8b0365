#pragma once
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/engine/WorkQueue.h"

namespace engine {

// What a queue holds, shared by its two backends: WorkQueueThread.cpp (a thread of its own) and
// WorkQueuePage.cpp (slices of the browser page's frames); the build compiles one of them.
struct WorkQueue::State {
    struct Job {
        Step step;
        Done done;
        std::exception_ptr failure;
    };

    explicit State(Pace p) : pace(p) {}

    const Pace pace;
    mutable std::mutex mutex;
    std::condition_variable wake, idle;
    std::deque<Job> queue;  // the front one is the one running
    bool running = false;
    bool stopping = false;
    std::vector<Job> finished;
    std::size_t unfinished = 0;  // queued, running or not handed over
    std::thread thread;          // the thread backend's

    // One step of `job`; true once it is finished, by itself or by throwing.
    static bool Advance(Job& job);
    void Finish(Job job);
    void HandOver();

    // The backend's.
    void Start();
    void Stop();   // finishes what is queued
    void Woken();  // a job was queued
    void WaitIdle();
    void Frame();  // main thread, every frame
};

}  // namespace engine
