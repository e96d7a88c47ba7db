/*
 * Turns folder notices from the system into the answer of wait(): Changed, TimedOut or Cancelled.
 * A wait loops in slices of at most 100 ms, checking cancellation and the deadline before it
 * sleeps or listens again. While no watch is set it retries start(), and reports Changed on
 * success or after POLL, so the caller reads the file on a guess. take_events() clears what was
 * heard and ends the watch when the folder is lost, which sends the next wait back to start(). The
 * handle and the watching flag carry this state between calls, with no lock around them.
 */
#include "file_watch.h"

#include <algorithm>
#include <optional>
#include <thread>

#include "safe_file.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#endif

namespace fs = std::filesystem;
using std::chrono::milliseconds;
using std::chrono::steady_clock;

namespace {

// A bare name such as "console.log" has an empty parent, which names no folder to watch; "."
// stands for it.
fs::path folder_of(const fs::path& file) {
    return file.parent_path().empty() ? fs::path(".") : file.parent_path();
}

// How a wait ends before the file changed, if it does now.
std::optional<FileWatch::Woke> over(steady_clock::time_point deadline, steady_clock::time_point now,
                                    const std::atomic<bool>& cancel) {
    // Cancellation is tested first, so it wins over a deadline that has passed too. A timeout of
    // zero ends here before any notice is looked at.
    if (cancel.load()) {
        return FileWatch::Woke::Cancelled;
    }
    if (now >= deadline) {
        return FileWatch::Woke::TimedOut;
    }
    return std::nullopt;
}

}  // namespace

FileWatch::FileWatch(fs::path path, bool notify) : file(std::move(path)), notify(notify) {
    names.push_back(file.filename().u8string());
#ifndef _WIN32
    // Non-blocking, because take_events() reads until nothing is left and would otherwise hang on
    // the last read. On failure the handle is -1, start() refuses, and waits are polls.
    handle = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
#endif
    start();
}

FileWatch::~FileWatch() {
    stop();
#ifndef _WIN32
    if (handle != -1) {
        ::close(static_cast<int>(handle));
    }
#endif
}

#ifdef _WIN32

bool FileWatch::start() {
    if (!notify) {
        return false;
    }
    // One folder: a link's target elsewhere is seen by the poll below.
    const HANDLE h = ::FindFirstChangeNotificationW(
        folder_of(file).c_str(), FALSE,
        FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_SIZE | FILE_NOTIFY_CHANGE_LAST_WRITE);
    watching = h != INVALID_HANDLE_VALUE;
    handle = watching ? reinterpret_cast<std::intptr_t>(h) : -1;
    return watching;
}

void FileWatch::stop() {
    if (watching) {
        ::FindCloseChangeNotification(reinterpret_cast<HANDLE>(handle));
    }
    watching = false;
    handle = -1;
}

bool FileWatch::take_events() {
    // Arms the handle again; without this it would stay signalled and the next wait would end at
    // once. The signal names no file, so any change of the kinds asked for in the folder counts.
    if (!::FindNextChangeNotification(reinterpret_cast<HANDLE>(handle))) {
        stop();  // the folder went away
    }
    return true;
}

FileWatch::Woke FileWatch::wait(milliseconds timeout, const std::atomic<bool>& cancel) {
    const auto deadline = steady_clock::now() + timeout;
    // NTFS tells of a file's growth late while the writer holds it open: the poll stays on.
    const auto poll_at = steady_clock::now() + POLL;
    for (;;) {
        const auto now = steady_clock::now();
        if (const auto woke = over(deadline, now, cancel)) {
            return *woke;
        }
        // A timeout of 30 ms ends above as TimedOut; one of 200 ms ends here as Changed after
        // about 50 ms, even if nothing was heard.
        if (now >= poll_at) {
            return Woke::Changed;
        }
        if (!watching && start()) {
            return Woke::Changed;  // the folder came: the file may have come with it
        }
        // Rounded up: with 0.4 ms left, rounding down would give a slice of 0 and a busy loop.
        const auto slice = std::min({CANCEL_CHECK, std::chrono::ceil<milliseconds>(deadline - now),
                                     std::chrono::ceil<milliseconds>(poll_at - now)});
        if (!watching) {
            std::this_thread::sleep_for(slice);
            continue;
        }
        if (::WaitForSingleObject(reinterpret_cast<HANDLE>(handle),
                                  static_cast<DWORD>(slice.count())) == WAIT_OBJECT_0 &&
            take_events()) {
            return Woke::Changed;
        }
    }
}

#else

bool FileWatch::start() {
    if (handle == -1 || !notify) {
        return false;
    }
    constexpr std::uint32_t EVENTS = IN_CREATE | IN_DELETE | IN_MODIFY | IN_CLOSE_WRITE |
                                     IN_MOVED_FROM | IN_MOVED_TO | IN_ATTRIB | IN_DELETE_SELF |
                                     IN_MOVE_SELF | IN_ONLYDIR;
    const int fd = static_cast<int>(handle);
    if (::inotify_add_watch(fd, folder_of(file).c_str(), EVENTS) < 0) {
        return false;
    }
    // Drops the target's name from an earlier start, since the link may lead elsewhere by now.
    names.resize(1);
    // A link's target may be written in another folder: that one is watched too.
    const fs::path target = safe_file::resolve(file);
    if (target != file) {
        names.push_back(target.filename().u8string());
        ::inotify_add_watch(fd, folder_of(target).c_str(), EVENTS);
    }
    watching = true;
    return true;
}

void FileWatch::stop() {
    // Watches go with the descriptor; a folder removed has ended its own already.
    watching = false;
}

bool FileWatch::take_events() {
    // Room for at least 16 events with the longest names; a read fails when the next event does
    // not fit.
    alignas(inotify_event) char buffer[16 * (sizeof(inotify_event) + NAME_MAX + 1)];
    bool concerned = false;
    bool lost = false;
    for (;;) {
        const ssize_t n = ::read(static_cast<int>(handle), buffer, sizeof buffer);
        if (n <= 0) {
            break;
        }
        for (ssize_t at = 0; at < n;) {
            inotify_event event;
            std::memcpy(&event, buffer + at, sizeof event);
            const char* name = buffer + at + sizeof event;
            // Events vary in length: len counts the name with its padding of nulls, and is 0 when
            // there is no name.
            at += static_cast<ssize_t>(sizeof event + event.len);
            if (event.mask & (IN_IGNORED | IN_DELETE_SELF | IN_MOVE_SELF | IN_Q_OVERFLOW)) {
                // An overflow means events were dropped, so the file may have changed, but the
                // watches still stand. The other three mean that a watch or its folder is gone.
                lost = lost || !(event.mask & IN_Q_OVERFLOW);
                concerned = true;
                continue;
            }
            if (event.len > 0 &&
                std::find(names.begin(), names.end(), std::string(name)) != names.end()) {
                concerned = true;
            }
        }
    }
    if (lost) {
        // The folder went away; a new one is watched when it comes. Old watches still set
        // are taken off by starting on a new descriptor.
        ::close(static_cast<int>(handle));
        handle = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        stop();
    }
    return concerned;
}

FileWatch::Woke FileWatch::wait(milliseconds timeout, const std::atomic<bool>& cancel) {
    const auto deadline = steady_clock::now() + timeout;
    const auto poll_at = steady_clock::now() + POLL;
    for (;;) {
        const auto now = steady_clock::now();
        if (const auto woke = over(deadline, now, cancel)) {
            return *woke;
        }
        if (!watching) {
            if (start()) {
                return Woke::Changed;  // the folder came: the file may have come with it
            }
            if (now >= poll_at) {
                return Woke::Changed;
            }
        }
        auto slice = std::min(CANCEL_CHECK, std::chrono::ceil<milliseconds>(deadline - now));
        if (!watching) {
            slice = std::min(slice, std::chrono::ceil<milliseconds>(poll_at - now));
            std::this_thread::sleep_for(slice);
            continue;
        }
        // Events that came between two waits are still queued, so this returns at once for them.
        // Those about other files are drained by take_events(), and the wait goes on for the time
        // left.
        pollfd p{static_cast<int>(handle), POLLIN, 0};
        const int ready = ::poll(&p, 1, static_cast<int>(slice.count()));
        if (ready > 0 && take_events()) {
            return Woke::Changed;
        }
        // A signal only interrupts the slice; any other error drops back to polling.
        if (ready < 0 && errno != EINTR) {
            stop();
        }
    }
}

#endif
