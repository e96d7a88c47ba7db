/*
 * Takes an exclusive lock by polling a lock file until it is obtained or the wait runs out, and
 * lets go of it on destruction.
 */
#include "file_lock.h"

#include <thread>

#include "file_words.h"
#include "safe_file.h"
#include "safe_file_os.h"

namespace fs = std::filesystem;

namespace safe_file {

namespace {

// ".<name>.lock" beside the file.
fs::path lock_file_of(const fs::path& path) {
    const fs::path file = resolve(path);
    return file.parent_path() / ("." + file.filename().u8string() + ".lock");
}

}  // namespace

Lock::Lock(const fs::path& file, std::chrono::milliseconds wait) {
    handle = os::open_lock_file(lock_file_of(file));
    // The handle stays -1, so the destructor has nothing to close.
    if (handle == -1) {
        held = true;
        return;
    }
    const auto deadline = std::chrono::steady_clock::now() + wait;
    // The lock is tried before the clock is looked at, so a wait of zero still gets one try.
    while (!(held = os::try_lock(handle)) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (!held) {
        why_not = Message(Code::FileKeptBusy,
                          {readable_path(file.filename()),
                           std::chrono::duration_cast<std::chrono::seconds>(wait).count()});
    }
}

Lock::~Lock() {
    if (handle != -1) {
        os::close_lock_file(handle);
    }
}

}  // namespace safe_file
