// Work off the window's thread, one way for every kind: each job runs on a thread of its own and
// can be cancelled; what it hands back runs on the owner's thread (the window's event loop, or a
// test's queue) only while the Jobs that started it lives and the job was not cancelled. The
// owner's thread never waits for a job, but when the Jobs goes: then every job is cancelled and
// waited for, and each must end soon once it sees the cancel.
#pragma once

#include <atomic>
#include <cstddef>
#include <deque>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <thread>

class Jobs {
  public:
    // Runs a function on the owner's thread, soon; may be called from any thread.
    using Post = std::function<void(std::function<void()>)>;
    explicit Jobs(Post post);
    ~Jobs();
    Jobs(const Jobs&) = delete;
    Jobs& operator=(const Jobs&) = delete;

    // What a job's work sees.
    class Job {
      public:
        // Set once the job is cancelled: the work stops soon after. It may be handed to what
        // waits (HTTP, a file's changes) so that they stop too.
        const std::atomic<bool>& cancelled() const;
        // Runs `then` on the owner's thread, unless the job is cancelled or its Jobs gone by
        // then. What a job hands back comes in the order handed.
        void hand(std::function<void()> then) const;

      private:
        friend class Jobs;
        struct State;
        explicit Job(std::shared_ptr<State> state) : state(std::move(state)) {}
        std::shared_ptr<State> state;
    };

    // A started job, to cancel it; an empty one stands for none.
    class Handle {
      public:
        Handle() = default;
        // Cancels the job: nothing it hands back after this runs.
        void cancel() const;
        // The job's work is still under way.
        bool running() const;
        explicit operator bool() const { return state != nullptr; }

      private:
        friend class Jobs;
        explicit Handle(std::shared_ptr<Job::State> state) : state(std::move(state)) {}
        std::shared_ptr<Job::State> state;
    };

    // Runs `work` on a thread of its own.
    Handle start(std::function<void(const Job&)> work);
    // Jobs whose work is under way.
    std::size_t running() const;
    // Cancels every job (the owner is going), without waiting.
    void cancel_all();

  private:
    // Joins the threads of the jobs whose work has ended.
    void reap();

    Post post;
    // Set while this Jobs lives; what a job hands back checks it on the owner's thread.
    std::shared_ptr<bool> alive;
    mutable std::mutex lock;
    std::list<std::shared_ptr<Job::State>> jobs;
};

// Tasks that must run one after another in the order given (they share one connection, say):
// each queued task runs on the lane's job, which starts when there is a task and ends when the
// queue is empty.
class Lane {
  public:
    explicit Lane(Jobs& jobs) : jobs(jobs) {}
    ~Lane() { cancel(); }
    Lane(const Lane&) = delete;
    Lane& operator=(const Lane&) = delete;

    void add(std::function<void(const Jobs::Job&)> task);
    // Drops the tasks not yet begun and cancels the one under way.
    void cancel();
    bool idle() const;

  private:
    Jobs& jobs;
    struct Queue {
        std::mutex lock;
        std::deque<std::function<void(const Jobs::Job&)>> tasks;
        bool draining = false;
    };
    std::shared_ptr<Queue> queue = std::make_shared<Queue>();
    Jobs::Handle current;
};
