// The window's thread, for a program without a window (the tests, the benchmarks): what a
// session's jobs hand back waits in a queue until the program lets it run.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

#include "session.h"

class Handed {
  public:
    Jobs::Post post() {
        return [this](std::function<void()> f) {
            {
                const std::lock_guard<std::mutex> held(lock);
                queue.push_back(std::move(f));
            }
            arrived.notify_all();
        };
    }

    // Runs what the jobs hand back until they have all ended and nothing more waits: whatever
    // was asked has been done.
    void settle(const Session& session) {
        for (;;) {
            std::deque<std::function<void()>> now;
            {
                std::unique_lock<std::mutex> held(lock);
                if (queue.empty()) {
                    if (session.idle()) {
                        return;
                    }
                    arrived.wait_for(held, std::chrono::milliseconds(10));
                }
                now.swap(queue);
            }
            for (auto& f : now) {
                f();
            }
        }
    }

    // Runs what the jobs hand back until `done` holds (checked after each); false when they have
    // all ended first.
    template <class Done>
    bool run_until(const Session& session, Done done) {
        while (!done()) {
            std::function<void()> next;
            {
                std::unique_lock<std::mutex> held(lock);
                if (queue.empty()) {
                    if (session.idle()) {
                        return false;
                    }
                    arrived.wait_for(held, std::chrono::milliseconds(10));
                    continue;
                }
                next = std::move(queue.front());
                queue.pop_front();
            }
            next();
        }
        return true;
    }

    // Runs the first thing that waits, if anything does; whether something did.
    bool run_one() {
        std::function<void()> next;
        {
            const std::lock_guard<std::mutex> held(lock);
            if (queue.empty()) {
                return false;
            }
            next = std::move(queue.front());
            queue.pop_front();
        }
        next();
        return true;
    }

  private:
    std::mutex lock;
    std::condition_variable arrived;
    std::deque<std::function<void()>> queue;
};
