// Saving the settings file under the conditions a real machine brings: links, private modes,
// other saving processes, a full disk, a read-only folder, a kill in the middle of a save, and
// unreadable files moved aside.
#include "safe_file.h"
#include "option.h"

#include <gtest/gtest.h>

#include "files.h"

#include <fstream>
#include <random>
#include <sstream>

#ifdef _WIN32
#include <windows.h>
#else
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;
using namespace option;

namespace {

class Saving : public files::Folder {
  protected:
    // Settings that tell one version from another.
    static Options version(int n, int columns = 1) {
        Options o;
        for (int i = 0; i < columns; ++i) {
            o.columns.custom.push_back({"V" + std::to_string(n), std::string(40, 'a' + n % 26)});
        }
        return o;
    }
};

TEST_F(Saving, NewFileLeavesNoTemporaryFile) {
    ASSERT_TRUE(save_options(version(1), file));
    EXPECT_EQ(files::names(dir), std::vector<std::string>{"lystrel.json"});
    EXPECT_EQ(load_options(file).options, version(1));
}

TEST_F(Saving, UnreadableFileGoesToTheFirstFreeBackupName) {
    files::write(dir / "lystrel.json.bak", "first backup");
    files::write(dir / "lystrel.json.bak.1", "second backup");
    files::write(file, "third, unreadable");
    ASSERT_TRUE(keep_unreadable(file));
    EXPECT_FALSE(fs::exists(file));
    EXPECT_EQ(files::read(dir / "lystrel.json.bak"), "first backup");
    EXPECT_EQ(files::read(dir / "lystrel.json.bak.1"), "second backup");
    EXPECT_EQ(files::read(dir / "lystrel.json.bak.2"), "third, unreadable");

    // Deleted while the program ran: nothing to keep, and the save goes ahead.
    EXPECT_TRUE(keep_unreadable(file));
    EXPECT_EQ(files::names(dir).size(), 3u);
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
    ASSERT_TRUE(keep_unreadable(file));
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
        json doc = json::parse(text, nullptr, false);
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

TEST_F(Saving, AKillAtAnyMomentLeavesTheOldFileOrTheNewOne) {
    ASSERT_TRUE(save_options(version(0), file));
    std::mt19937 random(1234);
    int mid_save = 0;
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
    }
    // Most kills landed in the middle of a save, not between two.
    EXPECT_GT(mid_save, 100);
}

#endif  // !_WIN32

}  // namespace
