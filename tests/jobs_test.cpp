// Background work: what a job hands back runs on the owner's thread, in order, only while the
// job is wanted; a job is cancelled and waited for when its owner goes, and a lane runs its
// tasks one after another.
#include "jobs.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// The owner's thread, for these tests: what is handed waits here until run.
struct Owner {
    std::vector<std::function<void()>> queue;
    std::mutex lock;
    Jobs::Post post() {
        return [this](std::function<void()> f) {
            const std::lock_guard<std::mutex> held(lock);
            queue.push_back(std::move(f));
        };
    }
    // Runs what was handed until the jobs have ended.
    void run_until_done(const Jobs& jobs) {
        for (;;) {
            std::vector<std::function<void()>> now;
            {
                const std::lock_guard<std::mutex> held(lock);
                now.swap(queue);
            }
            for (auto& f : now) {
                f();
            }
            if (now.empty() && jobs.running() == 0) {
                const std::lock_guard<std::mutex> held(lock);
                if (queue.empty()) {
                    return;
                }
            }
            std::this_thread::yield();
        }
    }
};

// Waits, without a time limit, until `done` holds: a job that never gets there hangs the test,
// which then fails by its timeout.
template <class Done>
void wait_for(Done done) {
    while (!done()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

TEST(Jobs, WhatIsHandedRunsInOrderOnTheOwnersThread) {
    Owner owner;
    Jobs jobs(owner.post());
    std::vector<int> got;
    const std::thread::id mine = std::this_thread::get_id();
    jobs.start([&](const Jobs::Job& job) {
        for (int i = 0; i < 100; ++i) {
            job.hand([&got, i, mine] {
                EXPECT_EQ(std::this_thread::get_id(), mine);
                got.push_back(i);
            });
        }
    });
    owner.run_until_done(jobs);
    ASSERT_EQ(got.size(), 100u);
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(got[static_cast<std::size_t>(i)], i);
    }
}

TEST(Jobs, ACancelledJobStopsAndHandsBackNothing) {
    Owner owner;
    Jobs jobs(owner.post());
    std::atomic<bool> started{false};
    bool ran = false;
    const Jobs::Handle handle = jobs.start([&](const Jobs::Job& job) {
        job.hand([&ran] { ran = true; });  // handed, not yet run, when the job is cancelled
        started = true;
        wait_for([&] { return job.cancelled().load(); });
        job.hand([&ran] { ran = true; });
    });
    wait_for([&] { return started.load(); });
    handle.cancel();
    owner.run_until_done(jobs);
    EXPECT_FALSE(ran);
    EXPECT_FALSE(handle.running());
}

// Its owner gone, every job is cancelled and waited for; what they handed runs no more.
TEST(Jobs, TheOwnerGoingEndsEveryJob) {
    Owner owner;
    std::atomic<int> started{0};
    std::atomic<int> ended{0};
    bool ran = false;
    {
        Jobs jobs(owner.post());
        for (int i = 0; i < 3; ++i) {
            jobs.start([&](const Jobs::Job& job) {
                ++started;
                wait_for([&] { return job.cancelled().load(); });
                job.hand([&ran] { ran = true; });
                ++ended;
            });
        }
        wait_for([&] { return started == 3; });
    }
    EXPECT_EQ(ended, 3);
    for (auto& f : owner.queue) {
        f();
    }
    EXPECT_FALSE(ran);
}

TEST(Lane, TasksRunOneAfterAnotherInTheirOrder) {
    Owner owner;
    Jobs jobs(owner.post());
    Lane lane(jobs);
    std::vector<int> order;  // touched by the lane's tasks alone, one at a time
    std::atomic<int> busy{0};
    for (int i = 0; i < 50; ++i) {
        lane.add([&, i](const Jobs::Job&) {
            EXPECT_EQ(++busy, 1);
            order.push_back(i);
            --busy;
        });
        if (i % 7 == 0) {
            owner.run_until_done(jobs);  // the lane's job ends between tasks, and starts again
        }
    }
    owner.run_until_done(jobs);
    ASSERT_EQ(order.size(), 50u);
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(order[static_cast<std::size_t>(i)], i);
    }
    EXPECT_TRUE(lane.idle());
}

}  // namespace
