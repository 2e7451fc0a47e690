// The worker pool: every queued job runs; at the pool's end the jobs not yet started are
// dropped and a running one is told to stop.

#include "engine/core/worker_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

TEST(WorkerPoolTest, RunsEveryJobQueued) {
    std::atomic<int> sum{0};
    {
        engine::WorkerPool pool(3);
        for (int i = 1; i <= 100; ++i) pool.Queue([&sum, i](const std::atomic<bool>&) { sum += i; });
        while (sum < 5050) std::this_thread::yield();
    }
    EXPECT_EQ(sum, 5050);
}

TEST(WorkerPoolTest, EndingStopsTheRunningJobAndDropsTheRest) {
    std::atomic<bool> started{false}, sawStop{false};
    std::atomic<int> laterRan{0};
    {
        engine::WorkerPool pool(1);
        pool.Queue([&](const std::atomic<bool>& stopping) {
            started = true;
            while (!stopping) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            sawStop = true;
        });
        for (int i = 0; i < 10; ++i) pool.Queue([&](const std::atomic<bool>&) { ++laterRan; });
        while (!started) std::this_thread::yield();
    }
    EXPECT_TRUE(sawStop);
    EXPECT_EQ(laterRan, 0);
}

}  // namespace
