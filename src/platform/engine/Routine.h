#pragma once
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

namespace engine {

// Shared by a top-level routine and every routine it awaits: what it waits for and its own
// clock. Resuming from a timed wait sets `now` to the wait's deadline, so waits never drift.
struct RoutineState {
    enum class Wait { None, Seconds, Frame, Until };
    Wait wait = Wait::None;
    double due = 0;
    long long frame = 0;
    std::function<bool()> until;
    double now = 0;
    std::coroutine_handle<> leaf;
    bool done = false;
    bool cancelled = false;
    bool running = false;
};

// A timed routine: a C++20 coroutine run by the engine's scheduler. `co_await` a
// WaitForSeconds, NextFrame, WaitUntil or another Routine.
class Routine {
public:
    struct promise_type {
        RoutineState* state = nullptr;
        std::coroutine_handle<> continuation;
        std::exception_ptr error;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
                auto& p = h.promise();
                if (p.continuation) return p.continuation;
                if (p.state) p.state->done = true;
                return std::noop_coroutine();
            }
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            Reset();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    // Awaiting a routine runs it to its end inside the caller, sharing the caller's clock.
    bool await_ready() const noexcept { return !h_ || h_.done(); }
    template <class P>
    std::coroutine_handle<> await_suspend(std::coroutine_handle<P> parent) noexcept {
        h_.promise().state = parent.promise().state;
        h_.promise().continuation = parent;
        h_.promise().state->leaf = h_;
        return h_;
    }
    void await_resume() {
        if (h_ && h_.promise().error) std::rethrow_exception(h_.promise().error);
    }

    Handle handle() const { return h_; }
    explicit operator bool() const { return static_cast<bool>(h_); }

private:
    void Reset() {
        if (h_) h_.destroy();
        h_ = {};
    }
    Handle h_;
};

// Resume once the routine's clock passes `seconds` more of game time.
struct WaitForSeconds {
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) const noexcept {
        auto* s = h.promise().state;
        s->wait = RoutineState::Wait::Seconds;
        s->due = s->now + seconds;
        s->leaf = h;
    }
    void await_resume() const noexcept {}
};

// Resume in the next frame.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) const noexcept;
    void await_resume() const noexcept {}
};

// Resume in the first later frame in which the condition holds.
struct WaitUntil {
    std::function<bool()> condition;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) const {
        auto* s = h.promise().state;
        s->wait = RoutineState::Wait::Until;
        s->until = condition;
        s->leaf = h;
    }
    void await_resume() const noexcept {}
};

}  // namespace engine
