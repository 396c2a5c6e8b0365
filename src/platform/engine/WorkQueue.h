#pragma once
#include <cstddef>
#include <exception>
#include <functional>
#include <memory>

namespace engine {

// Long jobs kept off the frame, one after another in the order queued: on the worker's own
// thread where there are threads, and in the browser page (one thread) a slice of steps a
// frame on the page's loop. A job is a step called again until it says it is finished, so
// either way it may hold no lock of the frame's. What it hands back runs on the main thread
// between frames (every engine's frame services), with the exception the job ended on, if any.
class WorkQueue {
public:
    using Step = std::function<bool()>;  // one slice of the job; true once it is finished
    using Done = std::function<void(std::exception_ptr failure)>;

    WorkQueue();
    // Finishes the queued jobs and joins the thread; what they hand back is dropped.
    ~WorkQueue();
    WorkQueue(const WorkQueue&) = delete;
    WorkQueue& operator=(const WorkQueue&) = delete;

    void Queue(Step step, Done done);
    // Jobs queued or running whose `done` has not run yet.
    std::size_t pending() const;
    // Blocks until no job is queued or running (tests; the browser page runs them here).
    // Their `done` still waits for a frame.
    void Wait();
    // Main thread: runs `done` of the jobs finished since the last call. Never waits for a job.
    void HandOver();

    // How long the browser page's slice of a frame may run.
    static constexpr double SLICE_MS = 4.0;

    struct State;

private:
    std::shared_ptr<State> state_;
};

}  // namespace engine
