// Waiting for a file to change without spending time on it: the system tells of changes in the
// file's folder (inotify on Linux, change notifications on Windows), since the file may be
// replaced or made anew. Where it cannot (no such folder yet), the wait is a poll.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

class FileWatch {
  public:
    // How often a wait wakes where the system tells of no change.
    static constexpr std::chrono::milliseconds POLL{50};
    // How soon a wait sees that it is cancelled.
    static constexpr std::chrono::milliseconds CANCEL_CHECK{100};

    // With `notify` false, the system is not asked: every wait is a poll (as on a disk that
    // tells of no change).
    explicit FileWatch(std::filesystem::path file, bool notify = true);
    ~FileWatch();
    FileWatch(const FileWatch&) = delete;
    FileWatch& operator=(const FileWatch&) = delete;

    enum class Woke {
        Changed,   // the file may have changed: read it
        TimedOut,  // nothing was heard of it
        Cancelled,
    };

    // Waits for a change to the file, for `timeout` at most, or until `cancel` turns true.
    // Network file systems tell of no change that another machine makes: a caller reads after a
    // time out too.
    Woke wait(std::chrono::milliseconds timeout, const std::atomic<bool>& cancel);

    // Whether the system tells of changes now; otherwise waits are polls.
    bool told() const { return watching; }

  private:
    bool start();
    void stop();
    // Whether what was heard concerns the file.
    bool take_events();

    std::filesystem::path file;
    std::vector<std::string> names;  // the file's name, and its link target's
    std::intptr_t handle = -1;
    bool watching = false;
    bool notify = true;
};
