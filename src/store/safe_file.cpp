#include "safe_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <system_error>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>

#ifdef _WIN32
#include <io.h>
#include <process.h>
#include <windows.h>
#else
#include <sys/file.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace safe_file {

namespace {

constexpr std::size_t TAG_DIGITS = 12;

// Where new contents go: over the file there, or to a name that must be free.
enum class Into { Replace, NewName };

fs::path with_suffix(const fs::path& path, const std::string& suffix) {
    fs::path p = path;
    p += suffix;
    return p;
}

std::string shown(const fs::path& p) {
    return p.u8string();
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

// A name for the temporary file: "<name>.<12 hex digits>.tmp", unique enough that two programs,
// or two saves, seldom pick the same one; the exclusive create settles the rest.
fs::path temporary_name(const fs::path& target) {
    static std::mt19937_64 random{
        std::random_device{}() ^
        static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
        static_cast<std::uint64_t>(process_id())};
    static constexpr char HEX[] = "0123456789abcdef";
    std::string tag = ".";
    std::uint64_t bits = random();
    for (std::size_t i = 0; i < TAG_DIGITS; ++i, bits >>= 4) {
        tag += HEX[bits & 0xF];
    }
    return with_suffix(target, tag + ".tmp");
}

bool is_temporary_of(const std::string& name, const std::string& base) {
    const std::size_t size = base.size() + 1 + TAG_DIGITS + 4;
    if (name.size() != size || name.compare(0, base.size(), base) != 0 ||
        name[base.size()] != '.' || name.compare(size - 4, 4, ".tmp") != 0) {
        return false;
    }
    const auto tag = name.begin() + static_cast<std::ptrdiff_t>(base.size() + 1);
    return std::all_of(tag, tag + TAG_DIGITS,
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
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
        case EEXIST:
            return "another file named " + shown(target.filename()) + " is there already";
        case EACCES:
        case EPERM: {
            const fs::path folder = target.parent_path();
            return "no permission to write in " +
                   (folder.empty() ? std::string("the working folder") : shown(folder));
        }
        default:
            return std::generic_category().message(err);
    }
}

// What stands at `p` when it is not a file, for a sentence that starts with its name.
std::string not_a_file(const fs::path& p, fs::file_type type) {
    switch (type) {
        case fs::file_type::directory:
            return shown(p) + " is a folder, not a file";
        case fs::file_type::fifo:
            return shown(p) + " is a named pipe, not a file";
        case fs::file_type::block:
        case fs::file_type::character:
            return shown(p) + " is a device, not a file";
        case fs::file_type::socket:
            return shown(p) + " is a socket, not a file";
        case fs::file_type::symlink:
            // resolve() stopped in a loop of links, or in too long a chain.
            return shown(p) + " is a link that leads in a circle";
        default:
            return shown(p) + " is not a regular file";
    }
}

// Why the target may not be replaced, or nothing when it may.
std::string refusal(const fs::path& target) {
    std::error_code ec;
    const fs::file_status st = fs::symlink_status(target, ec);
    if (st.type() == fs::file_type::not_found) {
        // A plain create there needs the folder.
        const fs::path folder = target.parent_path();
        if (!folder.empty() && !fs::is_directory(folder, ec)) {
            return "the folder " + shown(folder) + " does not exist";
        }
        return {};
    }
    if (ec) {
        return failure(ec.value(), target);
    }
    if (st.type() != fs::file_type::regular) {
        return not_a_file(target, st.type());
    }
    constexpr fs::perms WRITE =
        fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    if ((st.permissions() & WRITE) == fs::perms::none) {
        return shown(target) + " is read-only";
    }
#ifndef _WIN32
    // Writable by others but not by this user: as read-only to us as a file can be.
    if (::access(target.c_str(), W_OK) != 0) {
        return errno == EROFS ? failure(EROFS, target) : shown(target) + " is read-only";
    }
#endif
    return {};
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
void set_errno_from_last_error() {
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
        case ERROR_ALREADY_EXISTS:
        case ERROR_FILE_EXISTS:
            errno = EEXIST;
            break;
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
            errno = ENOENT;
            break;
        default:
            errno = EIO;
    }
}
// The old file's attributes go to the new one, and ReplaceFile carries its access rights and
// creation time over; a file that does not exist yet is moved into place with write-through.
bool move_into_place(const fs::path& tmp, const fs::path& target) {
    constexpr DWORD KEPT = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                           FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
    const DWORD old = ::GetFileAttributesW(target.c_str());
    bool moved = false;
    if (old != INVALID_FILE_ATTRIBUTES) {
        ::SetFileAttributesW(tmp.c_str(), (old & KEPT) ? old & KEPT : FILE_ATTRIBUTE_NORMAL);
        // Full paths: some ReplaceFile implementations (Wine's) refuse relative ones.
        std::error_code ec;
        const fs::path full_target = fs::absolute(target, ec);
        const fs::path full_tmp = fs::absolute(tmp, ec);
        moved = ::ReplaceFileW(full_target.c_str(), full_tmp.c_str(), nullptr,
                               REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr) != 0;
    } else {
        moved = ::MoveFileExW(tmp.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH) != 0;
    }
    if (!moved) {
        set_errno_from_last_error();
    }
    return moved;
}
// Moves a file to a name that must be free.
bool move_to_free_name(const fs::path& from, const fs::path& to) {
    if (::MoveFileExW(from.c_str(), to.c_str(), 0) != 0) {
        return true;
    }
    set_errno_from_last_error();
    return false;
}

// Writes the new contents beside the target, on disk before they take the target's name: in
// place of the file there, or under a name that must be free.
Saved write_file(const fs::path& target, std::string_view text, Into into,
                 Access access = Access::Shared) {
    (void)access;  // a file in the user's own folder is theirs alone already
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
        return {false, failure(errno, target)};
    }
    bool ok = write_all(fd, text) && flush_to_disk(fd);
    int err = errno;
    if (!close_file(fd) && ok) {
        ok = false;
        err = errno;
    }
    if (ok &&
        !(into == Into::NewName ? move_to_free_name(tmp, target) : move_into_place(tmp, target))) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        std::error_code ec;
        fs::remove(tmp, ec);
        return {false, failure(err, target)};
    }
    return {true, {}};
}

#else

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

// Whether another save holds the file's lock: yes, no, or not to be known here.
enum class Held { Yes, No, Unknown };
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

// Writes the new contents beside the target, on disk before they take the target's name: in
// place of the file there, or under a name that must be free.
Saved write_file(const fs::path& target, std::string_view text, Into into,
                 Access access = Access::Shared) {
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
            return {false, failure(errno, target)};
        }
        tmp = temporary_name(target);
        fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        named = fd >= 0;
    }
    if (fd < 0) {
        return {false, failure(errno, target)};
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
    const int err = errno;
    if (!ok && named) {
        ::unlink(tmp.c_str());
    }
    ::close(fd);
    if (!ok) {
        return {false, failure(err, target)};
    }
    flush_folder(folder);
    return {true, {}};
}

#endif

// The highest N of the names "<base>.N" in the folder.
unsigned long highest_number(const fs::path& folder, const std::string& base) {
    unsigned long highest = 0;
    std::error_code ec;
    for (fs::directory_iterator it(folder.empty() ? fs::path(".") : folder, ec), end;
         !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().u8string();
        if (name.size() <= base.size() + 1 || name.compare(0, base.size(), base) != 0 ||
            name[base.size()] != '.') {
            continue;
        }
        const std::string digits = name.substr(base.size() + 1);
        if (digits.size() <= 9 && digits.find_first_not_of("0123456789") == std::string::npos) {
            highest = std::max(highest, std::stoul(digits));
        }
    }
    return highest;
}

#ifdef _WIN32
Stamp stamp_of_handle(HANDLE h) {
    BY_HANDLE_FILE_INFORMATION info;
    Stamp st;
    if (::GetFileInformationByHandle(h, &info) &&
        !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
        st.exists = true;
        st.device = info.dwVolumeSerialNumber;
        st.file = (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow;
        st.size = (std::uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow;
        st.time =
            static_cast<std::int64_t>((std::uint64_t{info.ftLastWriteTime.dwHighDateTime} << 32) |
                                      info.ftLastWriteTime.dwLowDateTime);
    }
    return st;
}
Stamp stamp_of_open(int fd) {
    return stamp_of_handle(reinterpret_cast<HANDLE>(::_get_osfhandle(fd)));
}
#else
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
Stamp stamp_of_open(int fd) {
    struct stat info;
    return ::fstat(fd, &info) == 0 ? stamp_of_stat(info) : Stamp{};
}
#endif

// ".<name>.lock" beside the file.
fs::path lock_file_of(const fs::path& path) {
    const fs::path file = resolve(path);
    return file.parent_path() / ("." + file.filename().u8string() + ".lock");
}

}  // namespace

Stamp stamp(const fs::path& path) {
    const fs::path file = resolve(path);
#ifdef _WIN32
    const HANDLE h = ::CreateFileW(file.c_str(), FILE_READ_ATTRIBUTES,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                   OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        return {};
    }
    const Stamp st = stamp_of_handle(h);
    ::CloseHandle(h);
    return st;
#else
    struct stat info;
    return ::stat(file.c_str(), &info) == 0 ? stamp_of_stat(info) : Stamp{};
#endif
}

Lock::Lock(const fs::path& file, std::chrono::milliseconds wait) {
    const fs::path lock_file = lock_file_of(file);
#ifdef _WIN32
    const HANDLE h = ::CreateFileW(lock_file.c_str(), GENERIC_READ | GENERIC_WRITE,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                   OPEN_ALWAYS, FILE_ATTRIBUTE_HIDDEN, nullptr);
    handle = h == INVALID_HANDLE_VALUE ? -1 : reinterpret_cast<std::intptr_t>(h);
    // Held, or taken by another: nothing else can go wrong with a lock on an open file.
    auto try_lock = [h] {
        OVERLAPPED at{};
        return ::LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at) !=
               0;
    };
#else
    const int fd = ::open(lock_file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
    handle = fd;
    // A file system without locks has nothing to take turns with: that counts as held.
    auto try_lock = [fd] {
        return ::flock(fd, LOCK_EX | LOCK_NB) == 0 || (errno != EWOULDBLOCK && errno != EINTR);
    };
#endif
    if (handle == -1) {
        held = true;
        return;
    }
    const auto deadline = std::chrono::steady_clock::now() + wait;
    while (!(held = try_lock()) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (!held) {
        why_not = "another copy of Lystrel kept " + shown(file.filename()) + " busy for " +
                  std::to_string(std::chrono::duration_cast<std::chrono::seconds>(wait).count()) +
                  " s";
    }
}

Lock::~Lock() {
#ifdef _WIN32
    if (handle != -1) {
        ::CloseHandle(reinterpret_cast<HANDLE>(handle));
    }
#else
    if (handle != -1) {
        ::close(static_cast<int>(handle));
    }
#endif
}

fs::path resolve(const fs::path& path) {
    fs::path p = path;
    std::error_code ec;
    // A bound on the chain, as the system has one: a loop of links stops here, still a link.
    for (int i = 0; i < 40 && fs::is_symlink(p, ec); ++i) {
        const fs::path target = fs::read_symlink(p, ec);
        if (ec) {
            break;
        }
        p = target.is_absolute() ? target : p.parent_path() / target;
    }
    return p;
}

Read read(const fs::path& path, std::string& text, std::size_t cap, Stamp* stamp) {
    const fs::path file = resolve(path);
    std::error_code ec;
    const fs::file_status st = fs::symlink_status(file, ec);
    if (st.type() == fs::file_type::not_found) {
        return Read::Missing;
    }
    if (st.type() != fs::file_type::regular) {
        return ec ? Read::Failed : Read::NotAFile;
    }
#ifdef _WIN32
    const int fd = ::_wopen(file.c_str(), _O_RDONLY | _O_BINARY);
#else
    // Not blocking: should a named pipe take the file's place meanwhile, it is found out below
    // instead of waiting for a writer.
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
#endif
    if (fd < 0) {
        return Read::Failed;
    }
#ifdef _WIN32
    struct _stat64 info;
    const int got_info = ::_fstat64(fd, &info);
#else
    struct stat info;
    const int got_info = ::fstat(fd, &info);
#endif
    if (stamp && got_info == 0) {
        *stamp = stamp_of_open(fd);
    }
    Read result = Read::Done;
    if (got_info != 0) {
        result = Read::Failed;
    } else if ((info.st_mode & S_IFMT) != S_IFREG) {
        result = Read::NotAFile;
    } else if (static_cast<std::uint64_t>(info.st_size) > cap) {
        result = Read::TooLarge;
    } else {
        // The file may grow while it is read: at most one byte over the cap is taken.
        text.assign(static_cast<std::size_t>(info.st_size) + 1, '\0');
        std::size_t got = 0;
        while (result == Read::Done) {
            if (got == text.size()) {
                text.resize(std::min(text.size() * 2, cap + 1));
            }
#ifdef _WIN32
            const int n = ::_read(fd, &text[got], static_cast<unsigned>(text.size() - got));
#else
            const ssize_t n = ::read(fd, &text[got], text.size() - got);
            if (n < 0 && errno == EINTR) {
                continue;
            }
#endif
            if (n < 0) {
                result = Read::Failed;
            } else if (n == 0) {
                break;
            } else if ((got += static_cast<std::size_t>(n)) > cap) {
                result = Read::TooLarge;
            }
        }
        text.resize(got);
    }
#ifdef _WIN32
    ::_close(fd);
#else
    ::close(fd);
#endif
    if (result != Read::Done) {
        text.clear();
    }
    return result;
}

Saved replace(const fs::path& path, std::string_view text, Access access) {
    const fs::path target = resolve(path);
    if (std::string why = refusal(target); !why.empty()) {
        return {false, why};
    }
    return write_file(target, text, Into::Replace, access);
}

Saved create(const fs::path& path, std::string_view text) {
    std::error_code ec;
    const fs::file_type there = fs::symlink_status(path, ec).type();
    // A name the system cannot look up (too long, say) is told as that, not as taken.
    if (ec && there != fs::file_type::not_found) {
        return {false, ec == std::errc::filename_too_long
                           ? std::string("its name is longer than the system allows")
                           : ec.message()};
    }
    if (there != fs::file_type::not_found) {
        return {false, failure(EEXIST, path)};
    }
    if (std::string why = refusal(path); !why.empty()) {
        return {false, why};
    }
    return write_file(path, text, Into::NewName);
}

std::string platform_line_ends(std::string text) {
#ifdef _WIN32
    std::string crlf;
    crlf.reserve(text.size() + text.size() / 16);
    for (const char ch : text) {
        if (ch == '\n') {
            crlf += '\r';
        }
        crlf += ch;
    }
    return crlf;
#else
    return text;
#endif
}

Moved move_aside(const fs::path& path, const std::string& suffix, std::string* why,
                 fs::path* moved_to) {
    const fs::path file = resolve(path);
    std::error_code ec;
    const fs::file_status st = fs::symlink_status(file, ec);
    if (st.type() == fs::file_type::not_found) {
        return Moved::Gone;
    }
    auto failed = [&](std::string reason) {
        if (why) {
            *why = std::move(reason);
        }
        return Moved::Failed;
    };
    // What may not be replaced is not moved away for another file to take its place either.
    if (std::string why_not = refusal(file); !why_not.empty()) {
        return failed(std::move(why_not));
    }
    const std::string base = file.filename().u8string() + suffix;
    // "<name><suffix>" first; when it is taken, numbers after the highest one there. A race
    // with another program can take a number; the next one is tried then.
    unsigned long next = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const fs::path aside = next == 0 ? with_suffix(file, suffix)
                                         : with_suffix(file, suffix + "." + std::to_string(next));
        if (move_to_free_name(file, aside)) {
            if (moved_to) {
                *moved_to = aside;
            }
            return Moved::Aside;
        }
        if (errno == ENOENT && !fs::exists(file, ec)) {
            return Moved::Gone;
        }
        if (errno != EEXIST) {
            return failed(failure(errno, file));
        }
        next = next == 0 ? highest_number(file.parent_path(), base) + 1 : next + 1;
    }
    return failed(failure(EEXIST, file));
}

Saved back_up(const fs::path& path, fs::path* moved_to) {
    std::string why;
    fs::path aside;
    switch (move_aside(path, ".bak", &why, &aside)) {
        case Moved::Failed:
            return {false, shown(path.filename()) +
                               " could not be read, and could not be backed up (" + why +
                               "), so it was left as it is and nothing was saved"};
        case Moved::Aside:
            if (moved_to) {
                *moved_to = aside;
            }
            return {true,
                    {},
                    shown(path.filename()) + " could not be read: it is kept as " +
                        shown(aside.filename())};
        case Moved::Gone:
            break;
    }
    return {true, {}};
}

void remove_stale_temporaries(const fs::path& path, std::chrono::seconds age) {
    const fs::path target = resolve(path);
    const std::string base = target.filename().u8string();
    const fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
    const auto now = fs::file_time_type::clock::now();
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code entry_ec;
        if (!is_temporary_of(it->path().filename().u8string(), base) ||
            !fs::is_regular_file(it->symlink_status(entry_ec))) {
            continue;
        }
#ifndef _WIN32
        const Held held = held_by_a_save(it->path());
        if (held == Held::Yes) {
            continue;
        }
        if (held == Held::No) {
            fs::remove(it->path(), entry_ec);
            continue;
        }
#endif
        const auto written = fs::last_write_time(it->path(), entry_ec);
        if (!entry_ec && now - written > age) {
            fs::remove(it->path(), entry_ec);
        }
    }
}

}  // namespace safe_file
