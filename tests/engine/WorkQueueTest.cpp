#include <gtest/gtest.h>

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

}  // namespace
