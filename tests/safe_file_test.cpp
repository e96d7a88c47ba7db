// Saving the settings file under the conditions a real machine brings: links, private modes,
// other saving processes, a full disk, a read-only folder, a kill in the middle of a save, and
// unreadable files moved aside.
#include "safe_file.h"
#include "option.h"

#include <algorithm>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "files.h"

#include <fstream>
#include <functional>
#include <random>
#include <sstream>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;
using namespace option;

namespace {

// Settings that tell one version from another.
Options version(int n, int columns = 1) {
    Options o;
    for (int i = 0; i < columns; ++i) {
        o.columns.custom.push_back({"V" + std::to_string(n), std::string(40, 'a' + n % 26)});
    }
    return o;
}

using Saving = files::Folder;

TEST_F(Saving, NewFileLeavesNoTemporaryFile) {
    ASSERT_TRUE(save_options(version(1), file));
    EXPECT_EQ(files::names(dir), std::vector<std::string>{"lystrel.json"});
    EXPECT_EQ(load_options(file).options, version(1));
}

TEST_F(Saving, UnreadableFileGoesToTheFirstFreeBackupName) {
    files::write(dir / "lystrel.json.bak", "first backup");
    files::write(dir / "lystrel.json.bak.1", "second backup");
    files::write(file, "third, unreadable");
    ASSERT_TRUE(safe_file::back_up(file));
    EXPECT_FALSE(fs::exists(file));
    EXPECT_EQ(files::read(dir / "lystrel.json.bak"), "first backup");
    EXPECT_EQ(files::read(dir / "lystrel.json.bak.1"), "second backup");
    EXPECT_EQ(files::read(dir / "lystrel.json.bak.2"), "third, unreadable");

    // Backups never run out: with a thousand there, the next takes the number after them.
    for (int n = 3; n < 1000; ++n) {
        files::write(dir / ("lystrel.json.bak." + std::to_string(n)), "older");
    }
    files::write(file, "fourth, unreadable");
    ASSERT_TRUE(safe_file::back_up(file));
    EXPECT_EQ(files::read(dir / "lystrel.json.bak.1000"), "fourth, unreadable");
    EXPECT_EQ(files::read(dir / "lystrel.json.bak.999"), "older");
    EXPECT_FALSE(fs::exists(file));

    // Deleted while the program ran: nothing to keep, and the save goes ahead.
    EXPECT_TRUE(safe_file::back_up(file));
    EXPECT_EQ(files::names(dir).size(), 1001u);
}

#ifdef _WIN32

// Windows has no permission bits; a file's attributes (hidden, here) stay through a save.
TEST_F(Saving, TheFileKeepsItsAttributes) {
    ASSERT_TRUE(save_options(version(1), file));
    ASSERT_TRUE(::SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_HIDDEN));
    ASSERT_TRUE(save_options(version(2), file));
    EXPECT_TRUE(::GetFileAttributesW(file.c_str()) & FILE_ATTRIBUTE_HIDDEN);
    EXPECT_EQ(load_options(file).options, version(2));
    EXPECT_EQ(files::names(dir), std::vector<std::string>{"lystrel.json"});
}

#else

TEST_F(Saving, ALinkedFileStaysALinkAndItsTargetIsUpdated) {
    fs::create_directories(dir / "dotfiles");
    const fs::path target = dir / "dotfiles" / "lystrel.json";
    ASSERT_TRUE(save_options(version(1), target));
    fs::create_symlink("dotfiles/lystrel.json", file);

    ASSERT_TRUE(save_options(version(2), file));
    EXPECT_TRUE(fs::is_symlink(file));
    EXPECT_EQ(fs::read_symlink(file), "dotfiles/lystrel.json");
    EXPECT_EQ(load_options(target).options, version(2));
    EXPECT_EQ(files::names(dir), (std::vector<std::string>{"dotfiles", "lystrel.json"}));
    EXPECT_EQ(files::names(dir / "dotfiles"), std::vector<std::string>{"lystrel.json"});

    // An unreadable linked file is kept beside its target; the link then leads to the new one.
    files::write(target, "not json");
    ASSERT_TRUE(safe_file::back_up(file));
    ASSERT_TRUE(save_options(version(3), file));
    EXPECT_EQ(files::read(dir / "dotfiles" / "lystrel.json.bak"), "not json");
    EXPECT_TRUE(fs::is_symlink(file));
    EXPECT_EQ(load_options(file).options, version(3));
}

TEST_F(Saving, PermissionBitsAreKept) {
    ASSERT_TRUE(save_options(version(1), file));
    for (const mode_t mode : {0600, 0640, 0604}) {
        ASSERT_EQ(::chmod(file.c_str(), mode), 0);
        ASSERT_TRUE(save_options(version(2), file));
        struct stat st;
        ASSERT_EQ(::stat(file.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, mode);
    }
}

// Runs `body` in a child process and returns its exit status.
template <class F>
int in_child(F body) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::_exit(body());
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
}

TEST_F(Saving, ConcurrentSavesNeverShowAReaderAPartialFile) {
    ASSERT_TRUE(save_options(version(0), file));
    std::vector<pid_t> writers;
    for (int w = 1; w <= 2; ++w) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            bool ok = true;
            for (int i = 0; i < 400; ++i) {
                ok = save_options(version(w, 1 + i % 5), file) && ok;
            }
            ::_exit(ok ? 0 : 1);
        }
        writers.push_back(pid);
    }
    int reads = 0;
    int broken = 0;
    std::vector<int> statuses(writers.size(), -1);
    for (std::size_t done = 0; done < writers.size();) {
        for (std::size_t w = 0; w < writers.size(); ++w) {
            if (statuses[w] < 0 && ::waitpid(writers[w], &statuses[w], WNOHANG) == writers[w]) {
                ++done;
            }
        }
        const std::string text = files::read(file);
        ++reads;
        const auto doc = nlohmann::json::parse(text, nullptr, false);
        if (doc.is_discarded() || !doc.contains("columns")) {
            ++broken;
        }
    }
    for (const int status : statuses) {
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a writer's save failed";
    }
    EXPECT_GT(reads, 10);
    EXPECT_EQ(broken, 0);
    EXPECT_EQ(files::names(dir), std::vector<std::string>{"lystrel.json"});
    const Options last = load_options(file).options;
    EXPECT_TRUE(last.columns.custom.front().name == "V1" ||
                last.columns.custom.front().name == "V2");
}

TEST_F(Saving, AFailedSaveLeavesTheOldFileWholeAndNoTemporaryFile) {
    ASSERT_TRUE(save_options(version(1), file));
    const std::string old = files::read(file);

    // A file-size limit that the new text exceeds (the disk is full, as far as the save sees).
    const int limited = in_child([&] {
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{200, 200};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        return save_options(version(2, 50), file) ? 1 : 0;
    });
    EXPECT_EQ(limited, 0) << "the save reported success";
    EXPECT_EQ(files::read(file), old);
    EXPECT_EQ(files::names(dir), std::vector<std::string>{"lystrel.json"});

    // A folder the user may not write in; root may write anywhere, so the save runs as nobody.
    ASSERT_EQ(::chmod(dir.c_str(), 0555), 0);
    const int read_only = in_child([&] {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) {
            return 2;
        }
        return save_options(version(3), file) ? 1 : 0;
    });
    EXPECT_EQ(read_only, 0) << "the save reported success";
    EXPECT_EQ(files::read(file), old);
    EXPECT_EQ(files::names(dir), std::vector<std::string>{"lystrel.json"});
}

TEST_F(Saving, AKillAtAnyMomentLeavesTheOldFileOrTheNewOneAndNothingElse) {
    ASSERT_TRUE(save_options(version(0), file));
    std::mt19937 random(1234);
    int mid_save = 0;
    int left_over = 0;
    for (int i = 0; i < 200; ++i) {
        // The saver says on a pipe when it starts a save ('s') and when it has finished it ('e').
        int report[2];
        ASSERT_EQ(::pipe(report), 0);
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(report[0]);
            auto say = [&](const char* what) {
                if (::write(report[1], what, 1) != 1) {
                    ::_exit(1);
                }
            };
            for (int n = 1;; n = n % 2 + 1) {
                say("s");
                save_options(version(n, 20), file);
                say("e");
            }
        }
        ::close(report[1]);
        // The kill falls at a random moment after the first save has finished, however long the
        // start of the process took.
        char c = 0;
        while (::read(report[0], &c, 1) == 1 && c != 'e') {
        }
        ::usleep(random() % 3000);
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        while (::read(report[0], &c, 1) == 1) {
        }
        ::close(report[0]);
        mid_save += c == 's';

        const Loaded loaded = load_options(file);
        ASSERT_FALSE(loaded.unreadable) << "after kill " << i;
        const auto& custom = loaded.options.columns.custom;
        const bool whole =
            custom == version(1, 20).columns.custom || custom == version(2, 20).columns.custom;
        ASSERT_TRUE(whole) << "after kill " << i;
        // The new contents have a name only between two system calls; a kill between them
        // leaves it, and the next start removes it.
        left_over += files::names(dir).size() > 1;
        safe_file::remove_stale_temporaries(file);
        ASSERT_EQ(files::names(dir), std::vector<std::string>{"lystrel.json"})
            << "after kill " << i;
    }
    // Most kills landed in the middle of a save, not between two.
    EXPECT_GT(mid_save, 100);
    RecordProperty("kills_that_left_a_temporary_file", left_over);
}

// What may stand where the settings file should be, and is never replaced by a save.
struct NotOurs {
    const char* what;
    std::function<void(const fs::path& dir)> make;  // makes dir/lystrel.json
    Code why;                                       // what the save says
    const char* names;  // the name of what the save names, when it is known
};

void PrintTo(const NotOurs& c, std::ostream* os) {
    *os << c.what;
}

class NotOursToReplace : public files::Folder, public testing::WithParamInterface<NotOurs> {};

TEST_P(NotOursToReplace, IsLeftAloneAndTheCallerIsTold) {
    GetParam().make(dir);
    const auto before = files::names(dir);
    const fs::file_type type = fs::symlink_status(safe_file::resolve(file)).type();

    const Outcome saved = save_options(version(1), file);
    EXPECT_FALSE(saved);
    EXPECT_EQ(saved.why.code, GetParam().why) << saved.why;
    ASSERT_EQ(saved.why.args.size(), 1u) << saved.why;
    if (*GetParam().names) {
        EXPECT_EQ(saved.why.args[0].text(), (dir / GetParam().names).u8string());
    }
    EXPECT_EQ(files::names(dir), before);
    EXPECT_EQ(fs::symlink_status(safe_file::resolve(file)).type(), type);
    // Whatever is there is not moved aside as a backup either, for the same reason.
    if (type != fs::file_type::not_found) {
        EXPECT_EQ(safe_file::back_up(file).why,
                  Message(Code::NotBackedUp, {"lystrel.json", saved.why}));
        EXPECT_EQ(files::names(dir), before);
    }
}

void fifo(const fs::path& p) {
    ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Saving, NotOursToReplace,
    testing::Values(NotOurs{"a named pipe", [](const fs::path& d) { fifo(d / "lystrel.json"); },
                            Code::PipeInTheWay, "lystrel.json"},
                    NotOurs{"a link to a named pipe",
                            [](const fs::path& d) {
                                fifo(d / "pipe");
                                fs::create_symlink("pipe", d / "lystrel.json");
                            },
                            Code::PipeInTheWay, "pipe"},
                    NotOurs{"a chain of links ending in a named pipe",
                            [](const fs::path& d) {
                                fifo(d / "pipe");
                                fs::create_symlink("pipe", d / "second");
                                fs::create_symlink("second", d / "lystrel.json");
                            },
                            Code::PipeInTheWay, "pipe"},
                    NotOurs{"a folder",
                            [](const fs::path& d) { fs::create_directory(d / "lystrel.json"); },
                            Code::FolderInTheWay, "lystrel.json"},
                    NotOurs{"a link into a folder that does not exist",
                            [](const fs::path& d) {
                                fs::create_symlink("gone/lystrel.json", d / "lystrel.json");
                            },
                            Code::NoSuchFolder, "gone"},
                    NotOurs{"a loop of links",
                            [](const fs::path& d) {
                                fs::create_symlink("lystrel.json", d / "other");
                                fs::create_symlink("other", d / "lystrel.json");
                            },
                            Code::LinkInACircle, ""},  // wherever the bound on the chain stopped
                    NotOurs{"a file with no write permission",
                            [](const fs::path& d) {
                                files::write(d / "lystrel.json", "{}");
                                fs::permissions(d / "lystrel.json", fs::perms::owner_read |
                                                                        fs::perms::group_read |
                                                                        fs::perms::others_read);
                            },
                            Code::FileReadOnly, "lystrel.json"}));

// A read-only file stays read-only to root as well, and to a user it does not belong to.
TEST_F(Saving, AReadOnlyFileIsNotReplacedByAnyone) {
    files::write(file, "{}");
    ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
    EXPECT_FALSE(save_options(version(1), file));
    ASSERT_EQ(::chmod(file.c_str(), 0644), 0);
    if (::geteuid() == 0) {
        // Writable by its owner, root, and by no one else.
        const int as_nobody = in_child([&] {
            if (::setgid(65534) != 0 || ::setuid(65534) != 0) {
                return 2;
            }
            const Outcome saved = save_options(version(2), file);
            return !saved && saved.why.code == Code::FileReadOnly ? 0 : 1;
        });
        EXPECT_EQ(as_nobody, 0);
    }
    EXPECT_EQ(files::read(file), "{}");
}

TEST_F(Saving, AtStartOnlyTemporaryFilesNoSaveHoldsAreRemoved) {
    ASSERT_TRUE(save_options(version(1), file));
    const std::vector<std::string> others{"lystrel.json.bak", "lystrel.json.0123456789ab.tmp.x",
                                          "lystrel.json.012345.tmp", "other.json.0123456789ab.tmp"};
    for (const std::string& name : others) {
        files::write(dir / name, "not ours");
    }
    files::write(dir / "lystrel.json.0123456789ab.tmp", "left by a killed save");
    files::write(dir / "lystrel.json.abcdef012345.tmp", "being written");
    const int writer = ::open((dir / "lystrel.json.abcdef012345.tmp").c_str(), O_RDONLY);
    ASSERT_EQ(::flock(writer, LOCK_EX), 0);

    safe_file::remove_stale_temporaries(file);
    std::vector<std::string> expected = others;
    expected.push_back("lystrel.json");
    expected.push_back("lystrel.json.abcdef012345.tmp");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(files::names(dir), expected);
    ::close(writer);
}

#endif  // !_WIN32

}  // namespace

// Part of a file is read only where the file has all of it; nothing but a regular file is
// opened, so a named pipe in its place never holds the reader up.
TEST_F(Saving, PartOfAFileIsReadOnlyWhereItIsWhole) {
    const fs::path data = dir / "data.bin";
    files::write(data, "0123456789");
    struct Case {
        std::uint64_t offset;
        std::size_t length;
        safe_file::Read read;
        std::string bytes;
    };
    for (const Case& c : {
             Case{0, 10, safe_file::Read::Done, "0123456789"},
             Case{3, 4, safe_file::Read::Done, "3456"},
             Case{10, 0, safe_file::Read::Done, ""},
             Case{7, 4, safe_file::Read::Failed, ""},
             Case{11, 0, safe_file::Read::Failed, ""},
             Case{0xfffffffffffffff0, 0x20, safe_file::Read::Failed, ""},
             Case{1, ~std::size_t{0}, safe_file::Read::Failed, ""},
         }) {
        SCOPED_TRACE(std::to_string(c.offset) + "+" + std::to_string(c.length));
        std::string bytes = "left over";
        EXPECT_EQ(safe_file::read_part(data, c.offset, c.length, bytes), c.read);
        EXPECT_EQ(bytes, c.bytes);
    }
    std::string bytes;
    EXPECT_EQ(safe_file::read_part(dir / "none", 0, 0, bytes), safe_file::Read::Missing);
    EXPECT_EQ(safe_file::read_part(dir, 0, 0, bytes), safe_file::Read::NotAFile);
#ifndef _WIN32
    fifo(dir / "pipe");
    EXPECT_EQ(safe_file::read_part(dir / "pipe", 0, 1, bytes), safe_file::Read::NotAFile);
    fs::create_symlink("data.bin", dir / "link");
    EXPECT_EQ(safe_file::read_part(dir / "link", 8, 2, bytes), safe_file::Read::Done);
    EXPECT_EQ(bytes, "89");
#endif
}
