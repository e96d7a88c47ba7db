// Requests to one service spaced out in time across every job that makes them: each request
// waits for its turn, and a server that asks for a pause gets it. The clock is given, so that
// the pace can be checked without waiting for it.
#pragma once

#include <atomic>
#include <chrono>
#include <mutex>

class Clock {
  public:
    using time_point = std::chrono::steady_clock::time_point;
    virtual ~Clock() = default;
    virtual time_point now() const = 0;
    // Waits until `until`, or less once `cancel` holds; false when cancelled.
    virtual bool wait_until(time_point until, const std::atomic<bool>& cancel) const = 0;
};

// The system's steady clock; it waits in short steps, so that a cancel is seen soon.
const Clock& steady_clock();

class Pacer {
  public:
    explicit Pacer(const Clock& clock = steady_clock()) : clock_(clock) {}
    Pacer(const Pacer&) = delete;
    Pacer& operator=(const Pacer&) = delete;

    // Waits for a request's turn, at least `between` after the turn before; false when
    // cancelled first.
    bool turn(std::chrono::milliseconds between, const std::atomic<bool>& cancel);
    // No turn comes sooner than `wait` from now.
    void hold(std::chrono::milliseconds wait);
    const Clock& clock() const { return clock_; }

  private:
    const Clock& clock_;
    std::mutex lock;
    Clock::time_point next{};  // the earliest next turn
};
