#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/WorkQueue.h"

namespace {

// Jobs run one after another, each step again until it is finished, off the calling thread;
// what they hand back waits for the main thread's HandOver, in order, with the exception a
// job ended on.
TEST(WorkQueueTest, JobsRunInOrderAndHandBackOnlyWhenAsked) {
    engine::WorkQueue worker;
    const auto main = std::this_thread::get_id();
    std::vector<std::string> ran, handed;
    bool offMain = true;
    int steps = 0;
    worker.Queue(
        [&] {
            offMain = offMain && std::this_thread::get_id() != main;
            ran.push_back("first");
            return ++steps == 3;
        },
        [&](std::exception_ptr failure) { handed.push_back(failure ? "first failed" : "first"); });
    worker.Queue([&]() -> bool { throw std::runtime_error("the disk is full"); },
                 [&](std::exception_ptr failure) {
                     try {
                         if (failure) std::rethrow_exception(failure);
                         handed.push_back("second");
                     } catch (const std::runtime_error& e) {
                         handed.push_back(std::string("second failed: ") + e.what());
                     }
                 });
    worker.Wait();
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "first", "first"}));
    EXPECT_TRUE(offMain);
    EXPECT_TRUE(handed.empty()) << "handed back before the main thread asked";
    EXPECT_EQ(worker.pending(), 2u);
    worker.HandOver();
    EXPECT_EQ(handed, (std::vector<std::string>{"first", "second failed: the disk is full"}));
    EXPECT_EQ(worker.pending(), 0u);
}

// Ending the worker finishes what is queued rather than dropping it.
TEST(WorkQueueTest, EndingFinishesTheQueuedJobs) {
    int steps = 0;
    {
        engine::WorkQueue worker;
        for (int j = 0; j < 3; ++j)
            worker.Queue(
                [&] {
                    ++steps;
                    std::this_thread::sleep_for(std::chrono::milliseconds(2));
                    return steps % 4 == 0;
                },
                nullptr);
    }
    EXPECT_EQ(steps, 12);
}

// A one-shot job's result reaches its answer on the main thread, at HandOver and not before;
// a failure goes to `failed`, and one nobody takes is thrown from HandOver once every job
// queued before and after it has been handed over.
TEST(WorkQueueTest, AnswersComeOnTheMainThreadAndFailuresAreNeverDropped) {
    engine::WorkQueue queue;
    const auto main = std::this_thread::get_id();
    std::vector<std::string> handed;
    std::thread::id ranOn, answeredOn;
    queue.Ask<int>(
        [&] {
            ranOn = std::this_thread::get_id();
            return 42;
        },
        [&](int n) {
            answeredOn = std::this_thread::get_id();
            handed.push_back("answer " + std::to_string(n));
        });
    queue.Ask<int>([]() -> int { throw std::runtime_error("no such drawing"); },
                   [&](int) { handed.push_back("answered a failure"); },
                   [&](std::exception_ptr failure) {
                       try {
                           std::rethrow_exception(failure);
                       } catch (const std::runtime_error& e) {
                           handed.push_back(std::string("failed: ") + e.what());
                       }
                   });
    queue.Post([] { throw std::runtime_error("the disk is gone"); });
    queue.Post([&] {}, [&](std::exception_ptr) { handed.push_back("last"); });
    EXPECT_TRUE(handed.empty()) << "an answer ran inside the call that queued it";
    queue.Wait();
    EXPECT_NE(ranOn, main);
    EXPECT_TRUE(handed.empty());
    try {
        queue.HandOver();
        ADD_FAILURE() << "a failure nobody took was dropped";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "the disk is gone");
    }
    EXPECT_EQ(answeredOn, main);
    EXPECT_EQ(handed, (std::vector<std::string>{"answer 42", "failed: no such drawing", "last"}));
    EXPECT_EQ(queue.pending(), 0u);
}

// Settle finishes and hands over the queues a repeatable run waits for, including what their
// answers queue in turn, and leaves the others to their own pace.
TEST(WorkQueueTest, SettleHandsOverTheSettledQueuesToTheEnd) {
    engine::WorkQueue settled(engine::WorkQueue::Pace::SettledEachFrame);
    engine::WorkQueue free;
    std::vector<std::string> handed;
    std::atomic<bool> release{false};
    free.Post(
        [&] {
            while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        },
        [&](std::exception_ptr) { handed.push_back("free"); });
    settled.Ask<std::string>([] { return std::string("list"); },
                             [&](std::string list) {
                                 handed.push_back(list);
                                 settled.Ask<std::string>([] { return std::string("pictures"); },
                                                          [&](std::string pictures) { handed.push_back(pictures); });
                             });
    engine::WorkQueue::Settle();
    EXPECT_EQ(handed, (std::vector<std::string>{"list", "pictures"}));
    EXPECT_EQ(settled.pending(), 0u);
    EXPECT_EQ(free.pending(), 1u);
    release = true;
}

}  // namespace
