#include "console_log.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

#include "safe_file.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

constexpr std::size_t CHUNK = 64 * 1024;

std::string readable_path(const fs::path& p) {
    return p.u8string();
}

// What the system says of an open file.
struct Info {
    bool ok = false;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t size = 0;
};

#ifdef _WIN32

HANDLE as_handle(std::intptr_t h) {
    return reinterpret_cast<HANDLE>(h);
}

Info info_of(std::intptr_t h) {
    BY_HANDLE_FILE_INFORMATION got;
    Info info;
    if (::GetFileInformationByHandle(as_handle(h), &got)) {
        info.ok = true;
        info.device = got.dwVolumeSerialNumber;
        info.inode = (std::uint64_t{got.nFileIndexHigh} << 32) | got.nFileIndexLow;
        info.size = (std::uint64_t{got.nFileSizeHigh} << 32) | got.nFileSizeLow;
    }
    return info;
}

// Bytes at an offset; -1 on failure, the error in `err`.
long long read_at(std::intptr_t h, char* into, std::size_t n, std::uint64_t at, int& err) {
    OVERLAPPED where{};
    where.Offset = static_cast<DWORD>(at);
    where.OffsetHigh = static_cast<DWORD>(at >> 32);
    DWORD got = 0;
    if (!::ReadFile(as_handle(h), into, static_cast<DWORD>(n), &got, &where)) {
        err = static_cast<int>(::GetLastError());
        return err == ERROR_HANDLE_EOF ? 0 : -1;
    }
    return got;
}

void close_handle(std::intptr_t h) {
    ::CloseHandle(as_handle(h));
}

bool is_missing(int err) {
    return err == ERROR_FILE_NOT_FOUND || err == ERROR_PATH_NOT_FOUND;
}

Message reason(int err) {
    switch (err) {
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
            return Code::GameNoPermission;
        case ERROR_NOT_READY:
        case ERROR_DEVICE_NOT_CONNECTED:
            return Code::GameDiskGone;
        default:
            return Message(Code::GameSystemReason, {std::system_category().message(err)});
    }
}

// Opens a regular file for reading, letting the game write, rename and remove it meanwhile.
// `problem` says why not; nothing at all is there when both are empty.
std::intptr_t open_regular(const fs::path& file, Message& problem, bool& missing) {
    const DWORD attributes = ::GetFileAttributesW(file.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const int err = static_cast<int>(::GetLastError());
        missing = is_missing(err);
        if (!missing) {
            problem = Message(Code::GameFileUnreadableFor, {readable_path(file), reason(err)});
        }
        return -1;
    }
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
        problem = Message(Code::GameFileIsFolder, {readable_path(file)});
        return -1;
    }
    const HANDLE h = ::CreateFileW(file.c_str(), GENERIC_READ,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                   OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        const int err = static_cast<int>(::GetLastError());
        missing = is_missing(err);
        if (!missing) {
            problem = Message(Code::GameFileUnreadableFor, {readable_path(file), reason(err)});
        }
        return -1;
    }
    if (::GetFileType(h) != FILE_TYPE_DISK) {
        ::CloseHandle(h);
        problem = Message(Code::GameFileIsDevice, {readable_path(file)});
        return -1;
    }
    return reinterpret_cast<std::intptr_t>(h);
}

#else

Info info_of(std::intptr_t fd) {
    struct stat st;
    Info info;
    if (::fstat(static_cast<int>(fd), &st) == 0) {
        info.ok = true;
        info.device = static_cast<std::uint64_t>(st.st_dev);
        info.inode = static_cast<std::uint64_t>(st.st_ino);
        info.size = static_cast<std::uint64_t>(st.st_size);
    }
    return info;
}

long long read_at(std::intptr_t fd, char* into, std::size_t n, std::uint64_t at, int& err) {
    for (;;) {
        const ssize_t got = ::pread(static_cast<int>(fd), into, n, static_cast<off_t>(at));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        err = errno;
        return got;
    }
}

void close_handle(std::intptr_t fd) {
    ::close(static_cast<int>(fd));
}

bool is_missing(int err) {
    return err == ENOENT || err == ENOTDIR;
}

Message reason(int err) {
    switch (err) {
        case EACCES:
        case EPERM:
            return Code::GameNoPermission;
        case EIO:
        case ENXIO:
        case ENODEV:
            return Code::GameDiskUnreadable;
        default:
            return Message(Code::GameSystemReason, {std::generic_category().message(err)});
    }
}

Message not_a_file(const fs::path& file, mode_t mode) {
    const auto code = [mode] {
        switch (mode & S_IFMT) {
            case S_IFDIR:
                return Code::GameFileIsFolder;
            case S_IFIFO:
                return Code::GameFileIsPipe;
            case S_IFCHR:
            case S_IFBLK:
                return Code::GameFileIsDevice;
            case S_IFSOCK:
                return Code::GameFileIsSocket;
            default:
                return Code::GameFileNotRegular;
        }
    };
    return Message(code(), {readable_path(file)});
}

// Opens a regular file for reading. What is no regular file is found out before it is opened,
// so a named pipe is never opened; should one take the file's place in between, the open does
// not wait for a writer, and it is found out again.
std::intptr_t open_regular(const fs::path& file, Message& problem, bool& missing) {
    const auto failed = [&](int err) -> std::intptr_t {
        missing = is_missing(err);
        if (!missing) {
            problem = Message(Code::GameFileUnreadableFor, {readable_path(file), reason(err)});
        }
        return -1;
    };
    struct stat st;
    if (::stat(file.c_str(), &st) != 0) {
        return failed(errno);
    }
    if (!S_ISREG(st.st_mode)) {
        problem = not_a_file(file, st.st_mode);
        return -1;
    }
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        return failed(errno);
    }
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        problem = not_a_file(file, st.st_mode);
        return -1;
    }
    return fd;
}

#endif

}  // namespace

ConsoleLog::ConsoleLog(fs::path path) : file(std::move(path)) {
    // Room for the longest line kept, taken once: the line being read never grows past it.
    partial.reserve(MAX_LINE + 1);
    Update ignored;  // the first read tells again what went wrong
    open(ignored);
    let_go();
}

void ConsoleLog::let_go() {
#ifdef _WIN32
    // Held between reads, the file could not be removed or replaced (a removal waits for the
    // last handle, and a new file of its name cannot be made until then): the game's own start
    // would fail to make its log. So it is opened for each read, and known again by its id.
    if (handle != -1) {
        close();
        resume = true;
    }
#endif
}

ConsoleLog::Update ConsoleLog::read() {
    Update update = read_open();
    if (!update.more) {
        let_go();
    }
    return update;
}

ConsoleLog::~ConsoleLog() {
    close();
}

void ConsoleLog::close() {
    if (handle != -1) {
        close_handle(handle);
        handle = -1;
    }
}

void ConsoleLog::start_over() {
    offset = 0;
    partial.clear();
    print.clear();
    skipping = false;
}

void ConsoleLog::begin_new(std::uint64_t size) {
    start_over();
    if (size > NEW_LOG_READ_WHOLE) {
        // Its last part: the line it begins in is passed over.
        offset = size - NEW_LOG_TAIL;
        skipping = true;
    }
}

void ConsoleLog::note_read(const char* data, std::size_t size) {
    if (size >= PRINT) {
        print.assign(data + size - PRINT, PRINT);
    } else {
        print.append(data, size);
        if (print.size() > PRINT) {
            print.erase(0, print.size() - PRINT);
        }
    }
}

bool ConsoleLog::same_bytes_before() {
    const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(offset, PRINT));
    if (n == 0) {
        return true;
    }
    char here[PRINT];
    int err = 0;
    const long long got = read_at(handle, here, n, offset - n, err);
    if (got != static_cast<long long>(n)) {
        return true;  // told by the next read
    }
    if (print.size() < n) {
        // Not known yet (the log was opened at its end): what is there now.
        print.assign(here, n);
        return true;
    }
    return std::memcmp(here, print.data() + print.size() - n, n) == 0;
}

ConsoleLog::Opened ConsoleLog::open(Update& update) {
    const bool at_end = first_open;
    first_open = false;
    bool missing = false;
    const std::intptr_t h = open_regular(file, update.problem, missing);
    if (h == -1) {
        if (missing) {
            update.missing = true;
            // Whatever comes in its place is a new log, though the system gave it the same id.
            resume = false;
            // A folder gone with the file is more than a new game's start: a disk taken away.
            std::error_code ec;
            const fs::path folder = file.parent_path();
            if (!folder.empty() && !fs::is_directory(folder, ec)) {
                update.problem = Message(Code::GameFolderGone, {readable_path(folder)});
            }
            return Opened::Missing;
        }
        return Opened::Refused;
    }
    const Info info = info_of(h);
    if (!info.ok) {
        close_handle(h);
        update.problem = Message(Code::GameFileUnreadable, {readable_path(file)});
        return Opened::Refused;
    }
    const bool same = resume && info.device == device && info.inode == inode && info.size >= offset;
    handle = h;
    device = info.device;
    inode = info.inode;
    resume = false;
    if (at_end) {
        offset = info.size;
        // A line being written as the file was opened began in the history: it is passed over.
        char last = '\n';
        int err = 0;
        if (offset > 0 && read_at(handle, &last, 1, offset - 1, err) == 1 && last != '\n') {
            skipping = true;
        }
    } else if (!same) {
        begin_new(info.size);
        update.started_over = true;
    }
    return Opened::Yes;
}

bool ConsoleLog::read_new(Update& update, std::size_t& budget) {
    if (chunk.empty()) {
        chunk.resize(CHUNK);
    }
    while (budget > 0) {
        const Info info = info_of(handle);
        if (!info.ok) {
            update.problem = Message(Code::GameFileUnreadable, {readable_path(file)});
            close();
            resume = true;
            return false;
        }
        // Emptied, or written anew longer than what was read of the old one: a new game's
        // log in the same file. The lines before belong to the old one, so they go first and
        // the new log's come with the next read.
        if (info.size < offset || (info.size > offset && !same_bytes_before())) {
            if (!update.lines.empty()) {
                update.more = true;
                return true;
            }
            begin_new(info.size);
            update.started_over = true;
        }
        if (info.size == offset) {
            return true;
        }
        const std::size_t n = static_cast<std::size_t>(
            std::min<std::uint64_t>({info.size - offset, chunk.size(), budget}));
        int err = 0;
        const long long got = read_at(handle, chunk.data(), n, offset, err);
        if (got < 0) {
            update.problem =
                Message(Code::GameFileUnreadableFor, {readable_path(file), reason(err)});
            close();
            resume = true;
            return false;
        }
        if (got == 0) {
            return true;  // cut short meanwhile; the next read finds out
        }
        feed(chunk.data(), static_cast<std::size_t>(got), update.lines);
        note_read(chunk.data(), static_cast<std::size_t>(got));
        offset += static_cast<std::uint64_t>(got);
        budget -= static_cast<std::size_t>(got);
    }
    return true;
}

ConsoleLog::Update ConsoleLog::read_open() {
    Update update;
    if (handle == -1 && open(update) != Opened::Yes) {
        return update;
    }
    std::size_t budget = MAX_READ;
    // The file followed to its end; then, when another has taken its name, that one.
    for (int round = 0; round < 2; ++round) {
        if (!read_new(update, budget)) {
            return update;
        }
        if (budget == 0 || update.more) {
            update.more = true;
            return update;
        }
        const safe_file::Stamp now = safe_file::stamp(file);
        if (now.exists && now.device == device && now.file == inode) {
            return update;
        }
        // Removed or replaced, and read to its end: a new game's log, or none yet.
        close();
        if (!update.lines.empty()) {
            update.more = true;  // the new log's lines come with the next read
            return update;
        }
        if (open(update) != Opened::Yes) {
            return update;
        }
    }
    return update;
}

void ConsoleLog::feed(const char* data, std::size_t size, std::vector<std::string>& lines) {
    const char* p = data;
    const char* const end = data + size;
    while (p < end) {
        const char* nl = static_cast<const char*>(std::memchr(p, '\n', end - p));
        if (skipping) {
            if (!nl) {
                return;
            }
            skipping = false;
            p = nl + 1;
            continue;
        }
        const char* stop = nl ? nl : end;
        const std::size_t n = static_cast<std::size_t>(stop - p);
        // One byte over the bound is room for a CR before the LF.
        if (partial.size() + n > MAX_LINE + 1) {
            partial.clear();
            if (!nl) {
                skipping = true;
                return;
            }
            p = nl + 1;
            continue;
        }
        if (!nl) {
            partial.append(p, n);
            return;
        }
        std::string line;
        if (partial.empty()) {
            line.assign(p, n);
        } else {
            partial.append(p, n);
            line = partial;
            partial.clear();
        }
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (line.size() <= MAX_LINE) {
            lines.push_back(std::move(line));
        }
        p = nl + 1;
    }
}
