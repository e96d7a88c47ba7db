// One job at a time on a thread of its own, for a window that must never wait: the job is
// asked to stop, and waited for, when the window goes.
#pragma once

#include <functional>
#include <thread>
#include <utility>

class Worker {
  public:
    Worker() = default;
    ~Worker() { stop(); }
    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;

    // Runs `run` on a thread, once the job before has ended; `cancel` asks it to stop soon.
    void start(std::function<void()> run, std::function<void()> cancel_it) {
        if (thread.joinable()) {
            thread.join();
        }
        cancel = std::move(cancel_it);
        thread = std::thread(std::move(run));
    }
    void stop() {
        if (cancel) {
            cancel();
        }
        if (thread.joinable()) {
            thread.join();
        }
    }

  private:
    std::thread thread;
    std::function<void()> cancel;
};
