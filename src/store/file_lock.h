// Copies of the program that change one file take turns through a lock beside it.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>

#include "message.h"

namespace safe_file {

// An exclusive advisory lock on a hidden file beside a file (".<name>.lock"; locked with flock,
// or LockFileEx on Windows), held while it lives: copies of the program that change the file
// under it take turns. The lock file stays; removing it could let two copies hold two locks.
class Lock {
  public:
    // Waits up to `wait` for another holder to let go. Where no lock file can be made (a
    // folder that cannot be written), there is nothing to take turns with: it counts as held.
    explicit Lock(const std::filesystem::path& file,
                  std::chrono::milliseconds wait = std::chrono::seconds(10));
    ~Lock();
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;

    // Not held: another copy kept it for longer than the wait.
    explicit operator bool() const { return held; }
    const Message& why() const { return why_not; }

  private:
    std::intptr_t handle = -1;
    bool held = false;
    Message why_not;
};

}  // namespace safe_file
