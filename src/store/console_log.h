// Following a text file that another program appends to: the game's console log. Only the
// bytes written since the last read are read, so a long log costs no more than a short one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "message.h"

class ConsoleLog {
  public:
    // Longer lines are passed over, up to their end; the lines after them still come.
    static constexpr std::size_t MAX_LINE = 64 * 1024;
    // Bytes read at most by one read(): a flood comes in parts (Update::more).
    static constexpr std::size_t MAX_READ = 1 << 20;
    // A new log already longer than this is read from this far before its end: no game writes
    // so much before its first status, and a file put in the log's place is no game's log.
    static constexpr std::uint64_t NEW_LOG_READ_WHOLE = std::uint64_t{4} << 20;
    static constexpr std::uint64_t NEW_LOG_TAIL = std::uint64_t{1} << 20;
    // The bytes just before the read position that tell the same log from one written anew in
    // its place, longer than what was read.
    static constexpr std::size_t PRINT = 64;

    // Opens the file at its end: what it holds now is history, never handed over. A file that
    // comes later, or takes this one's place, is a new game's log and is read from its start.
    // Nothing but a regular file is opened (a named pipe never, so nothing blocks).
    explicit ConsoleLog(std::filesystem::path path);
    ~ConsoleLog();
    ConsoleLog(const ConsoleLog&) = delete;
    ConsoleLog& operator=(const ConsoleLog&) = delete;

    struct Update {
        // Each whole line written since, without its LF or CR LF. A last line without its end
        // waits for it.
        std::vector<std::string> lines;
        // The file was emptied or replaced, or came back after it was removed: the lines are
        // those of a new log, from its start.
        bool started_over = false;
        bool more = false;     // more bytes wait: read again without waiting for a change
        bool missing = false;  // no file there; it is waited for
        // Why the file cannot be followed now (not a file, unreadable, its folder gone); empty
        // while it can. Each read tries again.
        Message problem;
    };

    Update read();

    const std::filesystem::path& path() const { return file; }
    // Room held for an unfinished line: bounded by MAX_LINE, whatever the file holds.
    std::size_t buffered() const { return partial.capacity(); }

  private:
    enum class Opened { Yes, Missing, Refused };
    Opened open(Update& update);
    void close();
    bool read_new(Update& update, std::size_t& budget);
    void feed(const char* data, std::size_t size, std::vector<std::string>& lines);
    void start_over();
    // A new log of `size` bytes: read from its start, or near its end when it is long already.
    void begin_new(std::uint64_t size);
    // Whether the bytes before the read position are still those read there.
    bool same_bytes_before();
    void note_read(const char* data, std::size_t size);
    Update read_open();
    // Closes the file between reads where holding it would keep others from removing it.
    void let_go();

    std::filesystem::path file;
    std::intptr_t handle = -1;
    std::uint64_t device = 0;  // the open file's identity
    std::uint64_t inode = 0;
    std::uint64_t offset = 0;  // bytes of it read
    bool first_open = true;    // the first file is followed from its end
    // After a read failed: the file it was, and how far it was read, so that the same file
    // coming back is read on from there.
    bool resume = false;
    std::string partial;
    std::string print;      // the last bytes read, up to PRINT of them
    bool skipping = false;  // inside a line too long to keep
    std::vector<char> chunk;
};
