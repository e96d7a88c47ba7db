#include "safe_file.h"

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <random>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>

#ifdef _WIN32
#include <io.h>
#include <process.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace safe_file {

namespace {

fs::path with_suffix(const fs::path& path, const std::string& suffix) {
    fs::path p = path;
    p += suffix;
    return p;
}

#ifdef _WIN32
int process_id() {
    return ::_getpid();
}
#else
int process_id() {
    return static_cast<int>(::getpid());
}
#endif

// A name for the temporary file: unique enough that two programs, or two saves, seldom pick
// the same one; the exclusive create settles the rest.
fs::path temporary_name(const fs::path& target) {
    static std::mt19937_64 random{
        std::random_device{}() ^
        static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
        static_cast<std::uint64_t>(process_id())};
    static constexpr char HEX[] = "0123456789abcdef";
    std::string tag = ".";
    std::uint64_t bits = random();
    for (int i = 0; i < 12; ++i, bits >>= 4) {
        tag += HEX[bits & 0xF];
    }
    return with_suffix(target, tag + ".tmp");
}

// Words for a failed system call that a user can act on.
std::string failure(int err, const fs::path& target) {
    switch (err) {
        case ENOSPC:
            return "the disk is full";
#ifdef EDQUOT
        case EDQUOT:
            return "the disk quota is used up";
#endif
        case EROFS:
            return "the disk is read-only";
        case EFBIG:
            return "the file would be larger than the system allows";
        case EACCES:
        case EPERM: {
            const fs::path folder = target.parent_path();
            return "no permission to write in " +
                   (folder.empty() ? "the working folder" : "\"" + folder.u8string() + "\"");
        }
        default:
            return std::generic_category().message(err);
    }
}

#ifdef _WIN32
int create_exclusive(const fs::path& p) {
    // The wide name: the narrow one goes through the ANSI code page.
    return ::_wopen(p.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
}
bool write_all(int fd, std::string_view text) {
    while (!text.empty()) {
        const unsigned chunk = text.size() > (1u << 30) ? (1u << 30) : unsigned(text.size());
        const int n = ::_write(fd, text.data(), chunk);
        if (n <= 0) {
            return false;
        }
        text.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}
// FlushFileBuffers: the contents are on disk before the file takes its name.
bool flush_to_disk(int fd) {
    return ::_commit(fd) == 0;
}
bool close_file(int fd) {
    return ::_close(fd) == 0;
}
// The replaced file's attributes, access rights and creation time go to the new one
// (ReplaceFile); a file that does not exist yet is moved into place with write-through.
bool move_into_place(const fs::path& tmp, const fs::path& target) {
    const bool exists = ::GetFileAttributesW(target.c_str()) != INVALID_FILE_ATTRIBUTES;
    const bool moved =
        exists ? ::ReplaceFileW(target.c_str(), tmp.c_str(), nullptr,
                                REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr) != 0
               : ::MoveFileExW(tmp.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH) != 0;
    if (!moved) {
        switch (::GetLastError()) {
            case ERROR_DISK_FULL:
            case ERROR_HANDLE_DISK_FULL:
                errno = ENOSPC;
                break;
            case ERROR_WRITE_PROTECT:
                errno = EROFS;
                break;
            case ERROR_ACCESS_DENIED:
            case ERROR_SHARING_VIOLATION:
            case ERROR_LOCK_VIOLATION:
                errno = EACCES;
                break;
            default:
                errno = EIO;
        }
    }
    return moved;
}
void keep_mode(int, const fs::path&) {}
void flush_folder(const fs::path&) {}
#else
int create_exclusive(const fs::path& p) {
    return ::open(p.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
}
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
bool flush_to_disk(int fd) {
    return ::fsync(fd) == 0;
}
bool close_file(int fd) {
    return ::close(fd) == 0;
}
bool move_into_place(const fs::path& tmp, const fs::path& target) {
    return ::rename(tmp.c_str(), target.c_str()) == 0;
}
// The new file takes over the old one's permission bits (a private 0600 stays private).
void keep_mode(int fd, const fs::path& target) {
    struct stat st;
    if (::stat(target.c_str(), &st) == 0) {
        ::fchmod(fd, st.st_mode & 07777);
    }
}
// The rename itself on disk, so that a crash after a save cannot bring the old file back.
void flush_folder(const fs::path& folder) {
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}
#endif

}  // namespace

fs::path resolve(const fs::path& path) {
    fs::path p = path;
    std::error_code ec;
    // A bound on the chain, as the system has one: a loop of links is left to fail later.
    for (int i = 0; i < 40 && fs::is_symlink(p, ec); ++i) {
        const fs::path target = fs::read_symlink(p, ec);
        if (ec) {
            break;
        }
        p = target.is_absolute() ? target : p.parent_path() / target;
    }
    return p;
}

bool read(const fs::path& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

Saved replace(const fs::path& path, std::string_view text) {
    const fs::path target = resolve(path);
    fs::path tmp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        tmp = temporary_name(target);
        fd = create_exclusive(tmp);
        if (fd < 0 && errno != EEXIST) {
            return {false, failure(errno, target)};
        }
    }
    if (fd < 0) {
        return {false, failure(EEXIST, target)};
    }
    keep_mode(fd, target);
    bool ok = write_all(fd, text) && flush_to_disk(fd);
    int err = errno;
    if (!close_file(fd) && ok) {
        ok = false;
        err = errno;
    }
    if (ok && !move_into_place(tmp, target)) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        std::error_code ec;
        fs::remove(tmp, ec);
        return {false, failure(err, target)};
    }
    flush_folder(target.parent_path());
    return {true, {}};
}

Moved move_aside(const fs::path& path, const std::string& suffix) {
    const fs::path file = resolve(path);
    std::error_code ec;
    for (int n = 0; n < 1000; ++n) {
        const fs::path aside =
            with_suffix(file, n == 0 ? suffix : suffix + "." + std::to_string(n));
#ifdef _WIN32
        // Windows' rename never replaces an existing file.
        if (::_wrename(file.c_str(), aside.c_str()) == 0) {
            return Moved::Aside;
        }
        if (!fs::exists(file, ec)) {
            return Moved::Gone;
        }
        if (fs::exists(aside, ec)) {
            continue;
        }
        return Moved::Failed;
#else
        // A hard link is made only under a free name: no race can replace a backup.
        if (::link(file.c_str(), aside.c_str()) == 0) {
            if (::unlink(file.c_str()) == 0 || errno == ENOENT) {
                return Moved::Aside;
            }
            ::unlink(aside.c_str());
            return Moved::Failed;
        }
        if (errno == EEXIST) {
            continue;
        }
        if (errno == ENOENT) {
            return fs::exists(file, ec) ? Moved::Failed : Moved::Gone;
        }
        if (errno == EPERM || errno == EOPNOTSUPP || errno == EXDEV || errno == EMLINK) {
            // A file system without hard links: rename, once the name is seen free.
            if (fs::exists(aside, ec)) {
                continue;
            }
            if (::rename(file.c_str(), aside.c_str()) == 0) {
                return Moved::Aside;
            }
            return errno == ENOENT ? Moved::Gone : Moved::Failed;
        }
        return Moved::Failed;
#endif
    }
    return Moved::Failed;
}

}  // namespace safe_file
