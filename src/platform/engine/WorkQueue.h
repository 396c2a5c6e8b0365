#pragma once
#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace engine {

// Long jobs kept off the frame, one after another in the order queued: on the queue's own
// thread where there are threads, and in the browser page (one thread) a slice of steps a
// frame on the page's loop. A job may be cut into steps, called again until one says it is
// finished, so that either way it holds no lock of the frame's. What a job hands back runs on
// the main thread between frames (every engine's frame services), with the exception the job
// ended on, if any; never inside the call that queued it.
class WorkQueue {
public:
    using Step = std::function<bool()>;  // one slice of the job; true once it is finished
    using Done = std::function<void(std::exception_ptr failure)>;

    // Whether a run that must repeat exactly (the headless backend) finishes this queue's jobs
    // at one point of every frame, so that what they hand back lands on the same frame each run.
    enum class Pace { Free, SettledEachFrame };

    explicit WorkQueue(Pace pace = Pace::Free);
    // Finishes the queued jobs and joins the thread; what they hand back is dropped.
    ~WorkQueue();
    WorkQueue(const WorkQueue&) = delete;
    WorkQueue& operator=(const WorkQueue&) = delete;

    // A job cut into steps. A failure with no `done` to take it is thrown from HandOver.
    void Queue(Step step, Done done);
    // A job done in one call.
    void Post(std::function<void()> job, Done done = nullptr);
    // A job done in one call whose result `answer` takes on the main thread; what it threw goes
    // to `failed` instead (thrown from HandOver when there is none).
    template <class T>
    void Ask(std::function<T()> job, std::function<void(T)> answer, Done failed = nullptr);

    // Jobs queued or running whose `done` has not run yet.
    std::size_t pending() const;
    // Blocks until no job is queued or running (tests, program end; the browser page runs them
    // here). Their `done` still waits for HandOver.
    void Wait();
    // Main thread: runs `done` of the jobs finished since the last call, in the order queued.
    // Never waits for a job.
    void HandOver();

    // Main thread: waits for the jobs of every queue of Pace::SettledEachFrame and hands them
    // over (the headless backend, once a frame, before it renders).
    static void Settle();

    // How long the browser page's slice of a frame may run.
    static constexpr double SLICE_MS = 4.0;

    struct State;

private:
    std::shared_ptr<State> state_;
};

template <class T>
void WorkQueue::Ask(std::function<T()> job, std::function<void(T)> answer, Done failed) {
    auto result = std::make_shared<std::optional<T>>();
    Post([job = std::move(job), result] { result->emplace(job()); },
         [result, answer = std::move(answer), failed = std::move(failed)](std::exception_ptr failure) {
             if (failure && !failed) std::rethrow_exception(failure);
             if (failure) {
                 failed(failure);
             } else if (answer) {
                 answer(std::move(**result));
             }
         });
}

}  // namespace engine
