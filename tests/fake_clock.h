// A clock for tests: its time moves only when something waits on it, at once, to the time
// waited for. What is paced by it can be checked in its own time, whatever the machine's load.
#pragma once

#include <atomic>
#include <chrono>

#include "pacer.h"

class FakeClock : public Clock {
  public:
    time_point now() const override { return time_point(std::chrono::nanoseconds(ticks)); }
    bool wait_until(time_point until, const std::atomic<bool>& cancel) const override {
        const auto target = until.time_since_epoch().count();
        auto seen = ticks.load();
        while (seen < target && !ticks.compare_exchange_weak(seen, target)) {
        }
        return !cancel;
    }

  private:
    // Starts well past zero, as a steady clock does.
    mutable std::atomic<std::chrono::nanoseconds::rep> ticks{
        std::chrono::nanoseconds(std::chrono::hours(1)).count()};
};
