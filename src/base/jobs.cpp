/*
 * Runs each piece of work on its own thread and brings results back to the owner's thread through
 * the given post function. A job's State is shared by its thread, its handle, the job list and
 * posted calls, so it can outlive the Jobs object. Posted calls check a weak token before touching
 * the owner. Lane builds on this, letting one job work through a queue of tasks in order.
 */
#include "jobs.h"

#include <utility>

struct Jobs::Job::State {
    std::atomic<bool> cancel{false};
    std::atomic<bool> done{false};
    std::thread thread;
    Jobs::Post post;
    std::weak_ptr<bool> alive;
};

const std::atomic<bool>& Jobs::Job::cancelled() const {
    return state->cancel;
}

// Cancellation is tested twice: here to avoid a useless post, and again when the call runs, since
// the job may be cancelled while it waits.
void Jobs::Job::hand(std::function<void()> then) const {
    if (state->cancel) {
        return;
    }
    state->post([then = std::move(then), alive = state->alive, s = state] {
        // The owner's thread: the Jobs may be gone, the job cancelled meanwhile.
        if (alive.lock() && !s->cancel) {
            then();
        }
    });
}

void Jobs::Handle::cancel() const {
    if (state) {
        state->cancel = true;
    }
}

bool Jobs::Handle::running() const {
    return state && !state->done;
}

Jobs::Jobs(Post post) : post(std::move(post)), alive(std::make_shared<bool>(true)) {}

Jobs::~Jobs() {
    // Dropping the token first turns calls already posted into no-ops. All jobs are then told to
    // cancel before any is joined, so they wind down together.
    alive.reset();
    std::list<std::shared_ptr<Job::State>> all;
    {
        const std::lock_guard<std::mutex> held(lock);
        all.swap(jobs);
    }
    for (const auto& s : all) {
        s->cancel = true;
    }
    for (const auto& s : all) {
        if (s->thread.joinable()) {
            s->thread.join();
        }
    }
}

Jobs::Handle Jobs::start(std::function<void(const Job&)> work) {
    reap();
    auto state = std::make_shared<Job::State>();
    state->post = post;
    state->alive = alive;
    {
        const std::lock_guard<std::mutex> held(lock);
        jobs.push_back(state);
    }
    // Start jobs on the owner's thread: reap() runs there too, and so cannot meet a finished job
    // whose thread member is still being assigned.
    std::weak_ptr<bool> owner = alive;
    state->thread = std::thread([this, state, owner, work = std::move(work)] {
        work(Job(state));
        // Set before posting, because reap() only collects jobs marked done.
        state->done = true;
        // The thread is joined on the owner's thread once it has ended here.
        state->post([this, owner] {
            if (owner.lock()) {
                reap();
            }
        });
    });
    return Handle(state);
}

void Jobs::reap() {
    std::list<std::shared_ptr<Job::State>> ended;
    {
        const std::lock_guard<std::mutex> held(lock);
        for (auto it = jobs.begin(); it != jobs.end();) {
            if ((*it)->done) {
                ended.push_back(std::move(*it));
                it = jobs.erase(it);
            } else {
                ++it;
            }
        }
    }
    // Joined after the lock is released, so waiting for a thread to finish does not block other
    // users of the list.
    for (const auto& s : ended) {
        s->thread.join();
    }
}

std::size_t Jobs::running() const {
    const std::lock_guard<std::mutex> held(lock);
    std::size_t n = 0;
    for (const auto& s : jobs) {
        n += s->done ? 0 : 1;
    }
    return n;
}

void Jobs::cancel_all() {
    const std::lock_guard<std::mutex> held(lock);
    for (const auto& s : jobs) {
        s->cancel = true;
    }
}

void Lane::add(std::function<void(const Jobs::Job&)> task) {
    {
        const std::lock_guard<std::mutex> held(queue->lock);
        queue->tasks.push_back(std::move(task));
        // The job clears draining under this same lock when it finds the queue empty. A new task
        // is therefore either seen by the running job or starts another; none is left behind.
        if (queue->draining) {
            return;
        }
        queue->draining = true;
    }
    current = jobs.start([q = queue](const Jobs::Job& job) {
        for (;;) {
            std::function<void(const Jobs::Job&)> next;
            {
                const std::lock_guard<std::mutex> held(q->lock);
                if (q->tasks.empty() || job.cancelled()) {
                    q->tasks.clear();
                    q->draining = false;
                    return;
                }
                next = std::move(q->tasks.front());
                q->tasks.pop_front();
            }
            // Run without the lock, so add() can queue more while a task is working.
            next(job);
        }
    });
}

void Lane::cancel() {
    {
        const std::lock_guard<std::mutex> held(queue->lock);
        queue->tasks.clear();
    }
    // The old job holds its own reference to the old queue. It may still be finishing a task when
    // a job for the new queue starts, so tasks from before and after a cancel can overlap.
    current.cancel();
    // The cancelled job drains its own queue; tasks added from now on start a new one.
    queue = std::make_shared<Queue>();
}

// Looks at the present queue only; a cancelled job still finishing its task is not counted.
bool Lane::idle() const {
    const std::lock_guard<std::mutex> held(queue->lock);
    return !queue->draining;
}
