// Following a log that the test writes as the game would: appended to, emptied, replaced,
// removed, flooded, or something other than a file in its place.
#include "console_log.h"
#include "file_watch.h"

#include <gtest/gtest.h>

#include <thread>

#include "files.h"

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

using Lines = std::vector<std::string>;

class Following : public files::Folder {
  protected:
    void SetUp() override {
        files::Folder::SetUp();
        log = dir / "console.log";
    }
    void append(const std::string& text) const {
        std::ofstream(log, std::ios::binary | std::ios::app) << text;
    }
    // Reads until nothing more waits.
    static ConsoleLog::Update read_all(ConsoleLog& follower) {
        ConsoleLog::Update all;
        for (;;) {
            ConsoleLog::Update u = follower.read();
            all.lines.insert(all.lines.end(), u.lines.begin(), u.lines.end());
            all.started_over = all.started_over || u.started_over;
            all.missing = u.missing;
            all.problem = u.problem;
            if (!u.more) {
                return all;
            }
        }
    }
    fs::path log;
};

TEST_F(Following, StartsAtTheEndAndHandsOverWholeLines) {
    files::write(log, "history 1\nhistory 2\nbeing writ");
    ConsoleLog follower(log);
    EXPECT_EQ(follower.read().lines, Lines{});

    append("ten\nnew 1\r\nnew 2\n\nunfin");
    ConsoleLog::Update u = follower.read();
    EXPECT_EQ(u.lines, (Lines{"new 1", "new 2", ""}));
    EXPECT_FALSE(u.started_over);
    EXPECT_EQ(u.problem, Message());
    EXPECT_EQ(follower.read().lines, Lines{});
    append("ished\r");
    EXPECT_EQ(follower.read().lines, Lines{});
    append("\n");
    EXPECT_EQ(follower.read().lines, Lines{"unfinished"});
}

TEST_F(Following, AnEmptiedFileIsReadFromItsStart) {
    files::write(log, "history\n");
    ConsoleLog follower(log);
    append("old game\n");
    EXPECT_EQ(follower.read().lines, Lines{"old game"});
    files::write(log, "new\n");  // shorter than what was read
    const ConsoleLog::Update u = follower.read();
    EXPECT_EQ(u.lines, Lines{"new"});
    EXPECT_TRUE(u.started_over);
}

// Emptied and written anew at once, longer than what was read of the old log: told by its
// bytes, and read from its start, its first listing kept.
TEST_F(Following, ALogWrittenAnewLongerIsReadFromItsStart) {
    files::write(log, "history\n");
    ConsoleLog follower(log);
    append("old game\n");
    EXPECT_EQ(follower.read().lines, Lines{"old game"});
    {
        // The same file, truncated and written as the game starts again.
        std::ofstream out(log, std::ios::binary | std::ios::trunc);
        out << "new game's first line, far longer than the old one was\nsecond\n";
    }
    const ConsoleLog::Update u = read_all(follower);
    EXPECT_EQ(u.lines, (Lines{"new game's first line, far longer than the old one was", "second"}));
    EXPECT_TRUE(u.started_over);
    // Appended to, it is the same log.
    append("third\n");
    const ConsoleLog::Update next = follower.read();
    EXPECT_EQ(next.lines, Lines{"third"});
    EXPECT_FALSE(next.started_over);
}

#ifndef _WIN32
// A log swapped for a huge file (4 GiB, sparse) is read only from near its end: no game writes
// so much, and the next lines come at once.
TEST_F(Following, AHugeNewLogIsReadFromNearItsEnd) {
    files::write(log, "history\n");
    ConsoleLog follower(log);
    const fs::path huge = dir / "huge.log";
    {
        std::ofstream out(huge, std::ios::binary);
        out << "start\n";
    }
    fs::resize_file(huge, std::uint64_t{4} << 30);
    {
        std::ofstream out(huge, std::ios::binary | std::ios::app);
        out << "\nthe end\n";
    }
    fs::rename(huge, log);
    std::size_t read = 0;
    std::size_t reads = 0;
    ConsoleLog::Update u;
    for (;;) {
        ConsoleLog::Update part = follower.read();
        ++reads;
        read += part.lines.size();
        u.started_over = u.started_over || part.started_over;
        if (!part.lines.empty()) {
            u.lines = part.lines;
        }
        if (!part.more) {
            break;
        }
    }
    EXPECT_TRUE(u.started_over);
    ASSERT_FALSE(u.lines.empty());
    EXPECT_EQ(u.lines.back(), "the end");
    EXPECT_LE(read, 2u);
    // A read takes a MiB at most: the whole file would take thousands.
    EXPECT_LE(reads, 4u);
}
#endif

TEST_F(Following, AReplacedFileIsReadFromItsStart) {
    files::write(log, "history\n");
    ConsoleLog follower(log);
    append("last of the old\n");
    files::write(dir / "new.log", "first of the new, longer than what the old one held\n");
    fs::rename(dir / "new.log", log);

    ConsoleLog::Update u = follower.read();
#ifndef _WIN32
    EXPECT_EQ(u.lines, Lines{"last of the old"});
    EXPECT_FALSE(u.started_over);
    ASSERT_TRUE(u.more);
    u = follower.read();
#endif
    // On Windows the file is not held between reads, so that the game can replace it: what the
    // old one gained since the last read went with it.
    EXPECT_EQ(u.lines, Lines{"first of the new, longer than what the old one held"});
    EXPECT_TRUE(u.started_over);
}

TEST_F(Following, ARemovedFileIsWaitedFor) {
    files::write(log, "history\n");
    ConsoleLog follower(log);
    fs::remove(log);
    ConsoleLog::Update u = follower.read();
    EXPECT_TRUE(u.missing);
    EXPECT_EQ(u.problem, Message());
    EXPECT_TRUE(follower.read().missing);

    files::write(log, "the game again\n");
    u = follower.read();
    EXPECT_FALSE(u.missing);
    EXPECT_TRUE(u.started_over);
    EXPECT_EQ(u.lines, Lines{"the game again"});

    // A folder gone with it is more than a game started again.
    fs::remove_all(dir);
    u = follower.read();
    EXPECT_TRUE(u.missing);
    EXPECT_EQ(u.problem, Message(Code::GameFolderGone, {dir.u8string()}));
}

TEST_F(Following, NoFileYetIsReadFromItsStartWhenItComes) {
    ConsoleLog follower(log);
    EXPECT_TRUE(follower.read().missing);
    files::write(log, "first\n");
    EXPECT_EQ(follower.read().lines, Lines{"first"});
}

// 64 MiB with no line end pass with the follower's memory bounded; the lines on either side
// come.
TEST_F(Following, AnEndlessLineIsPassedOver) {
    files::write(log, "");
    ConsoleLog follower(log);
    append("before\n");
    const std::string mib(1 << 20, 'x');
    std::size_t most = 0;
    Lines lines;
    for (int i = 0; i < 64; ++i) {
        append(mib);
        const ConsoleLog::Update u = read_all(follower);
        lines.insert(lines.end(), u.lines.begin(), u.lines.end());
        most = std::max(most, follower.buffered());
    }
    append("\nafter\n" + std::string(ConsoleLog::MAX_LINE, 'y') + "\n" +
           std::string(ConsoleLog::MAX_LINE + 1, 'z') + "\r\n" +
           std::string(ConsoleLog::MAX_LINE + 1, 'z') + "\nlast\n");
    const ConsoleLog::Update u = read_all(follower);
    lines.insert(lines.end(), u.lines.begin(), u.lines.end());
    most = std::max(most, follower.buffered());
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "before");
    EXPECT_EQ(lines[1], "after");
    EXPECT_EQ(lines[2], std::string(ConsoleLog::MAX_LINE, 'y'));
    EXPECT_EQ(lines[3], "last");
    EXPECT_LE(most, ConsoleLog::MAX_LINE + 64);
}

// A flood comes in parts that together hold every line.
TEST_F(Following, AFloodComesInParts) {
    files::write(log, "");
    ConsoleLog follower(log);
    std::string flood;
    for (int i = 0; i < 300000; ++i) {
        flood += "line " + std::to_string(i) + "\n";
    }
    append(flood);
    const ConsoleLog::Update first = follower.read();
    EXPECT_TRUE(first.more);
    const ConsoleLog::Update rest = read_all(follower);
    EXPECT_EQ(first.lines.size() + rest.lines.size(), 300000u);
    EXPECT_EQ(rest.lines.back(), "line 299999");
}

TEST_F(Following, AFolderIsRefused) {
    fs::create_directories(log);
    ConsoleLog follower(log);
    EXPECT_EQ(follower.read().problem, Message(Code::GameFileIsFolder, {log.u8string()}));
    // Made a file again: a new log, read from its start.
    fs::remove(log);
    files::write(log, "line\n");
    const ConsoleLog::Update u = follower.read();
    EXPECT_EQ(u.problem, Message());
    EXPECT_EQ(u.lines, Lines{"line"});
}

#ifndef _WIN32

// Opening a named pipe for reading waits for a writer: were it opened, the test would hang.
TEST_F(Following, ANamedPipeOrADeviceIsRefusedWithoutWaiting) {
    ASSERT_EQ(::mkfifo(log.c_str(), 0600), 0);
    ConsoleLog pipe(log);
    EXPECT_EQ(pipe.read().problem, Message(Code::GameFileIsPipe, {log.u8string()}));

    const fs::path link = dir / "device.log";
    fs::create_symlink("/dev/zero", link);
    ConsoleLog device(link);
    EXPECT_EQ(device.read().problem, Message(Code::GameFileIsDevice, {link.u8string()}));

    // A file followed that a pipe takes the place of.
    const fs::path file = dir / "file.log";
    files::write(file, "");
    ConsoleLog follower(file);
    std::ofstream(file, std::ios::app) << "last\n";
    fs::remove(file);
    ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
    ConsoleLog::Update u = read_all(follower);
    EXPECT_EQ(u.lines, Lines{"last"});
    EXPECT_EQ(u.problem, Message(Code::GameFileIsPipe, {file.u8string()}));
}

TEST_F(Following, AnUnreadableFileIsSaid) {
    if (::geteuid() == 0) {
        GTEST_SKIP() << "root reads any file";
    }
    files::write(log, "");
    ASSERT_EQ(::chmod(log.c_str(), 0), 0);
    ConsoleLog follower(log);
    EXPECT_EQ(follower.read().problem, Message(Code::GameFileUnreadableFor,
                                               {log.u8string(), Message(Code::GameNoPermission)}));
}

#endif

using Watching = files::Folder;

TEST_F(Watching, WakesForTheFileAndNotForOthers) {
    const fs::path log = dir / "console.log";
    FileWatch watch(log);
    ASSERT_TRUE(watch.told());
    std::atomic<bool> cancel{false};
#ifndef _WIN32
    // Windows tells of the folder as a whole.
    files::write(dir / "other.dem", "demo");
#endif
    EXPECT_EQ(watch.wait(std::chrono::milliseconds(50), cancel), FileWatch::Woke::TimedOut);
    files::write(log, "line\n");
    EXPECT_EQ(watch.wait(std::chrono::minutes(1), cancel), FileWatch::Woke::Changed);
    fs::rename(log, dir / "console.old");
    EXPECT_EQ(watch.wait(std::chrono::minutes(1), cancel), FileWatch::Woke::Changed);
}

// A job thread waiting on the log ends when it is told to.
TEST_F(Watching, ACancelledWaitEnds) {
    FileWatch watch(dir / "console.log");
    std::atomic<bool> cancel{false};
    std::thread stopper([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        cancel = true;
    });
    EXPECT_EQ(watch.wait(std::chrono::hours(1), cancel), FileWatch::Woke::Cancelled);
    stopper.join();
}

// With no folder to watch yet the wait polls, and watches once the folder comes.
TEST_F(Watching, PollsUntilTheFolderComes) {
    const fs::path log = dir / "tf" / "console.log";
    FileWatch watch(log);
    EXPECT_FALSE(watch.told());
    std::atomic<bool> cancel{false};
    EXPECT_EQ(watch.wait(std::chrono::minutes(1), cancel), FileWatch::Woke::Changed);
    fs::create_directories(log.parent_path());
    EXPECT_EQ(watch.wait(std::chrono::minutes(1), cancel), FileWatch::Woke::Changed);
    EXPECT_TRUE(watch.told());
}

}  // namespace
