// safe_file's half for Windows: wide names throughout (the narrow ones go through the ANSI code
// page), ReplaceFile to keep a file's attributes and access rights, and the system's errors told
// as the errno values the core words.
#include "safe_file.h"
#include "safe_file_os.h"

#include <cerrno>
#include <limits>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>

#include <io.h>
#include <process.h>
#include <windows.h>

namespace fs = std::filesystem;

namespace safe_file::os {

namespace {

int create_exclusive(const fs::path& p) {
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

}  // namespace

int process_id() {
    return ::_getpid();
}

int write_denied(const fs::path&) {
    return 0;  // the permission bits said it all
}

bool write_file(const fs::path& target, std::string_view text, Into into, Access access, int& err) {
    (void)access;  // a file in the user's own folder is theirs alone already
    fs::path tmp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        tmp = temporary_name(target);
        fd = create_exclusive(tmp);
        if (fd < 0 && errno != EEXIST) {
            err = errno;
            return false;
        }
    }
    if (fd < 0) {
        err = errno;
        return false;
    }
    bool ok = write_all(fd, text) && flush_to_disk(fd);
    int failed = errno;
    if (!close_file(fd) && ok) {
        ok = false;
        failed = errno;
    }
    if (ok &&
        !(into == Into::NewName ? move_to_free_name(tmp, target) : move_into_place(tmp, target))) {
        ok = false;
        failed = errno;
    }
    if (!ok) {
        std::error_code ec;
        fs::remove(tmp, ec);
        err = failed;
        return false;
    }
    return true;
}

bool move_to_free_name(const fs::path& from, const fs::path& to) {
    if (::MoveFileExW(from.c_str(), to.c_str(), 0) != 0) {
        return true;
    }
    set_errno_from_last_error();
    return false;
}

Stamp stamp(const fs::path& file) {
    const HANDLE h = ::CreateFileW(file.c_str(), FILE_READ_ATTRIBUTES,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                   OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        return {};
    }
    const Stamp st = stamp_of_handle(h);
    ::CloseHandle(h);
    return st;
}

int open_to_read(const fs::path& file) {
    return ::_wopen(file.c_str(), _O_RDONLY | _O_BINARY);
}

bool look_at(int fd, Opened& opened) {
    struct _stat64 info;
    if (::_fstat64(fd, &info) != 0) {
        return false;
    }
    opened.regular = (info.st_mode & S_IFMT) == S_IFREG;
    opened.size = static_cast<std::uint64_t>(info.st_size);
    return true;
}

Stamp stamp_of_open(int fd) {
    return stamp_of_handle(reinterpret_cast<HANDLE>(::_get_osfhandle(fd)));
}

bool seek(int fd, std::uint64_t at) {
    return at <= static_cast<std::uint64_t>(std::numeric_limits<__int64>::max()) &&
           ::_lseeki64(fd, static_cast<__int64>(at), SEEK_SET) >= 0;
}

std::ptrdiff_t read_some(int fd, char* into, std::size_t most) {
    return ::_read(fd, into, static_cast<unsigned>(most));
}

void close(int fd) {
    ::_close(fd);
}

std::string line_ends(std::string text) {
    std::string crlf;
    crlf.reserve(text.size() + text.size() / 16);
    for (const char ch : text) {
        if (ch == '\n') {
            crlf += '\r';
        }
        crlf += ch;
    }
    return crlf;
}

std::intptr_t open_lock_file(const fs::path& lock_file) {
    const HANDLE h = ::CreateFileW(lock_file.c_str(), GENERIC_READ | GENERIC_WRITE,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                   OPEN_ALWAYS, FILE_ATTRIBUTE_HIDDEN, nullptr);
    return h == INVALID_HANDLE_VALUE ? -1 : reinterpret_cast<std::intptr_t>(h);
}

bool try_lock(std::intptr_t handle) {
    // Held, or taken by another: nothing else can go wrong with a lock on an open file.
    OVERLAPPED at{};
    return ::LockFileEx(reinterpret_cast<HANDLE>(handle),
                        LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at) != 0;
}

void close_lock_file(std::intptr_t handle) {
    ::CloseHandle(reinterpret_cast<HANDLE>(handle));
}

Held held_by_a_save(const fs::path&) {
    return Held::Unknown;  // no locks to be had on a temporary file here: its age tells
}

}  // namespace safe_file::os
