/*
 * Spaces callers out by claiming the next free time slot under a lock, then waiting for it on the
 * given clock with the lock released.
 */
#include "pacer.h"

#include <algorithm>
#include <thread>

namespace {

class SteadyClock : public Clock {
  public:
    time_point now() const override { return std::chrono::steady_clock::now(); }
    bool wait_until(time_point until, const std::atomic<bool>& cancel) const override {
        for (time_point t = now(); !cancel && t < until; t = now()) {
            std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(
                until - t, std::chrono::milliseconds(50)));
        }
        return !cancel;
    }
};

}  // namespace

const Clock& steady_clock() {
    static const SteadyClock clock;
    return clock;
}

bool Pacer::turn(std::chrono::milliseconds between, const std::atomic<bool>& cancel) {
    Clock::time_point slot;
    {
        const std::lock_guard<std::mutex> held(lock);
        // The slot is claimed before the wait, so a cancelled turn still uses it up. Three calls
        // at once with 100 ms between get now, now + 100 and now + 200.
        slot = std::max(next, clock_.now());
        next = slot + between;
    }
    return clock_.wait_until(slot, cancel);
}

void Pacer::hold(std::chrono::milliseconds wait) {
    const std::lock_guard<std::mutex> held(lock);
    // Taking the later time keeps a short hold from undoing a longer one; slots already claimed do
    // not move.
    next = std::max(next, clock_.now() + wait);
}
