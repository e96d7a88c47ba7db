// safe_file's half for POSIX systems: unnamed temporary files where Linux has them, a lock held
// on each temporary file while it has a name, and the folder flushed after a rename.
#include "safe_file.h"
#include "safe_file_os.h"

#include <cerrno>
#include <limits>
#include <system_error>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace safe_file::os {

namespace {

bool write_all(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t n = ::write(fd, text.data(), text.size());
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        text.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}
bool move_into_place(const fs::path& tmp, const fs::path& target) {
    return ::rename(tmp.c_str(), target.c_str()) == 0;
}

// An open file with no name in the target's folder, where the file system has them.
int create_unnamed(const fs::path& folder) {
#ifdef O_TMPFILE
    return ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
#else
    (void)folder;
    errno = EOPNOTSUPP;
    return -1;
#endif
}

// Gives an unnamed file a name, which must be free.
bool link_unnamed(int fd, const fs::path& name) {
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
        return true;
    }
#ifdef AT_EMPTY_PATH
    // Without /proc; this way needs a privilege that root has.
    if (errno == ENOENT && ::linkat(fd, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0) {
        return true;
    }
#endif
    return false;
}

// Gives an unnamed file a temporary name beside the target.
bool name_unnamed(int fd, const fs::path& target, fs::path& tmp) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        tmp = temporary_name(target);
        if (link_unnamed(fd, tmp)) {
            return true;
        }
        if (errno != EEXIST) {
            return false;
        }
    }
    return false;
}

// The rename itself on disk, so that a crash after a save cannot bring the old file back.
void flush_folder(const fs::path& folder) {
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// A save holds a lock on its temporary file for as long as that has a name, so that one left
// behind by a killed save is told from one being written (remove_stale_temporaries).
void hold(int fd) {
    while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
    }
}

Stamp stamp_of_stat(const struct stat& info) {
    Stamp st;
    if ((info.st_mode & S_IFMT) == S_IFREG) {
        st.exists = true;
        st.device = static_cast<std::uint64_t>(info.st_dev);
        st.file = static_cast<std::uint64_t>(info.st_ino);
        st.size = static_cast<std::uint64_t>(info.st_size);
        st.time =
            static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    }
    return st;
}

}  // namespace

int process_id() {
    return static_cast<int>(::getpid());
}

int write_denied(const fs::path& file) {
    return ::access(file.c_str(), W_OK) == 0 ? 0 : errno;
}

bool write_file(const fs::path& target, std::string_view text, Into into, Access access, int& err) {
    const fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
    struct stat old;
    const bool had_old = ::stat(target.c_str(), &old) == 0;
    fs::path tmp;
    bool named = false;
    int fd = create_unnamed(folder);
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        // No unnamed files here (an older kernel, or a file system without them): a name from
        // the start, exclusively created.
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL && errno != EEXIST) {
            err = errno;
            return false;
        }
        tmp = temporary_name(target);
        fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        named = fd >= 0;
    }
    if (fd < 0) {
        err = errno;
        return false;
    }
    hold(fd);
    // The new file takes over the old one's permission bits (a private 0600 stays private).
    if (had_old) {
        ::fchmod(fd, old.st_mode & 07777);
    } else if (access == Access::Private) {
        ::fchmod(fd, 0600);  // before a byte is written
    }
    bool ok = write_all(fd, text) && ::fsync(fd) == 0;
    if (into == Into::NewName) {
        // An unnamed file takes the name at once, with no temporary one between.
        ok = ok && (named ? move_to_free_name(tmp, target) : link_unnamed(fd, target));
    } else {
        if (ok && !named) {
            ok = named = name_unnamed(fd, target, tmp);
        }
        ok = ok && move_into_place(tmp, target);
    }
    const int failed = errno;
    if (!ok && named) {
        ::unlink(tmp.c_str());
    }
    ::close(fd);
    if (!ok) {
        err = failed;
        return false;
    }
    flush_folder(folder);
    return true;
}

// A hard link is made only under a free name, so no race can replace a file there; then the
// old name goes. File systems without hard links rename, once the name is seen free.
bool move_to_free_name(const fs::path& from, const fs::path& to) {
    if (::link(from.c_str(), to.c_str()) == 0) {
        if (::unlink(from.c_str()) == 0 || errno == ENOENT) {
            return true;
        }
        const int err = errno;
        ::unlink(to.c_str());
        errno = err;
        return false;
    }
    if (errno == EPERM || errno == EOPNOTSUPP || errno == EXDEV || errno == EMLINK) {
        std::error_code ec;
        if (fs::exists(to, ec)) {
            errno = EEXIST;
            return false;
        }
        return ::rename(from.c_str(), to.c_str()) == 0;
    }
    return false;
}

Stamp stamp(const fs::path& file) {
    struct stat info;
    return ::stat(file.c_str(), &info) == 0 ? stamp_of_stat(info) : Stamp{};
}

int open_to_read(const fs::path& file) {
    // Not blocking: should a named pipe take the file's place meanwhile, it is found out (as no
    // regular file) instead of waiting for a writer.
    return ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
}

bool look_at(int fd, Opened& opened) {
    struct stat info;
    if (::fstat(fd, &info) != 0) {
        return false;
    }
    opened.regular = (info.st_mode & S_IFMT) == S_IFREG;
    opened.size = static_cast<std::uint64_t>(info.st_size);
    return true;
}

Stamp stamp_of_open(int fd) {
    struct stat info;
    return ::fstat(fd, &info) == 0 ? stamp_of_stat(info) : Stamp{};
}

bool seek(int fd, std::uint64_t at) {
    return at <= static_cast<std::uint64_t>(std::numeric_limits<off_t>::max()) &&
           ::lseek(fd, static_cast<off_t>(at), SEEK_SET) >= 0;
}

std::ptrdiff_t read_some(int fd, char* into, std::size_t most) {
    for (;;) {
        const ssize_t n = ::read(fd, into, most);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        return n;
    }
}

void close(int fd) {
    ::close(fd);
}

std::string line_ends(std::string text) {
    return text;
}

std::intptr_t open_lock_file(const fs::path& lock_file) {
    return ::open(lock_file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
}

bool try_lock(std::intptr_t handle) {
    // A file system without locks has nothing to take turns with: that counts as held.
    return ::flock(static_cast<int>(handle), LOCK_EX | LOCK_NB) == 0 ||
           (errno != EWOULDBLOCK && errno != EINTR);
}

void close_lock_file(std::intptr_t handle) {
    ::close(static_cast<int>(handle));
}

Held held_by_a_save(const fs::path& p) {
    const int fd = ::open(p.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        return Held::Unknown;
    }
    const Held held = ::flock(fd, LOCK_EX | LOCK_NB) == 0 ? Held::No
                      : errno == EWOULDBLOCK              ? Held::Yes
                                                          : Held::Unknown;
    ::close(fd);
    return held;
}

}  // namespace safe_file::os
