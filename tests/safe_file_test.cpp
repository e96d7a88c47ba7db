// Saving the settings file under the conditions a real machine brings: links, private modes,
// other saving processes, a full disk, a read-only folder, a kill in the middle of a save, and
// unreadable files moved aside.
#include "safe_file.h"
#include "option.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <sstream>

#ifndef _WIN32
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;
using namespace option;

namespace {

class Saving : public testing::Test {
  protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("lystrel-save-" + std::to_string(testing::UnitTest::GetInstance()->random_seed()) +
               "-" + testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        file = dir / "lystrel.json";
    }
    void TearDown() override {
        std::error_code ec;
        fs::permissions(dir, fs::perms::owner_all, ec);
        fs::remove_all(dir);
    }

    static std::string read(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    static void write(const fs::path& p, const std::string& text) {
        std::ofstream(p, std::ios::binary) << text;
    }
    // Every name in a folder, sorted.
    static std::vector<std::string> names(const fs::path& folder) {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(folder)) {
            out.push_back(e.path().filename().string());
        }
        std::sort(out.begin(), out.end());
        return out;
    }
    // Settings that tell one version from another.
    static Options version(int n, int columns = 1) {
        Options o;
        for (int i = 0; i < columns; ++i) {
            o.columns.custom.push_back({"V" + std::to_string(n), std::string(40, 'a' + n % 26)});
        }
        return o;
    }

    fs::path dir;
    fs::path file;
};

TEST_F(Saving, NewFileLeavesNoTemporaryFile) {
    ASSERT_TRUE(save_options(version(1), file));
    EXPECT_EQ(names(dir), std::vector<std::string>{"lystrel.json"});
    EXPECT_EQ(load_options(file).options, version(1));
}

TEST_F(Saving, UnreadableFileGoesToTheFirstFreeBackupName) {
    write(dir / "lystrel.json.bak", "first backup");
    write(dir / "lystrel.json.bak.1", "second backup");
    write(file, "third, unreadable");
    ASSERT_TRUE(keep_unreadable(file));
    EXPECT_FALSE(fs::exists(file));
    EXPECT_EQ(read(dir / "lystrel.json.bak"), "first backup");
    EXPECT_EQ(read(dir / "lystrel.json.bak.1"), "second backup");
    EXPECT_EQ(read(dir / "lystrel.json.bak.2"), "third, unreadable");

    // Deleted while the program ran: nothing to keep, and the save goes ahead.
    EXPECT_TRUE(keep_unreadable(file));
    EXPECT_EQ(names(dir).size(), 3u);
}

#ifndef _WIN32

TEST_F(Saving, ALinkedFileStaysALinkAndItsTargetIsUpdated) {
    fs::create_directories(dir / "dotfiles");
    const fs::path target = dir / "dotfiles" / "lystrel.json";
    ASSERT_TRUE(save_options(version(1), target));
    fs::create_symlink("dotfiles/lystrel.json", file);

    ASSERT_TRUE(save_options(version(2), file));
    EXPECT_TRUE(fs::is_symlink(file));
    EXPECT_EQ(fs::read_symlink(file), "dotfiles/lystrel.json");
    EXPECT_EQ(load_options(target).options, version(2));
    EXPECT_EQ(names(dir), (std::vector<std::string>{"dotfiles", "lystrel.json"}));
    EXPECT_EQ(names(dir / "dotfiles"), std::vector<std::string>{"lystrel.json"});

    // An unreadable linked file is kept beside its target; the link then leads to the new one.
    write(target, "not json");
    ASSERT_TRUE(keep_unreadable(file));
    ASSERT_TRUE(save_options(version(3), file));
    EXPECT_EQ(read(dir / "dotfiles" / "lystrel.json.bak"), "not json");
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
    bool running = true;
    while (running) {
        running = false;
        for (const pid_t pid : writers) {
            running = running || ::waitpid(pid, nullptr, WNOHANG) == 0;
        }
        const std::string text = read(file);
        ++reads;
        json doc = json::parse(text, nullptr, false);
        if (doc.is_discarded() || !doc.contains("columns")) {
            ++broken;
        }
    }
    for (const pid_t pid : writers) {
        int status = 0;
        ::waitpid(pid, &status, 0);
    }
    EXPECT_GT(reads, 10);
    EXPECT_EQ(broken, 0);
    EXPECT_EQ(names(dir), std::vector<std::string>{"lystrel.json"});
    const Options last = load_options(file).options;
    EXPECT_TRUE(last.columns.custom.front().name == "V1" ||
                last.columns.custom.front().name == "V2");
}

TEST_F(Saving, AFailedSaveLeavesTheOldFileWholeAndNoTemporaryFile) {
    ASSERT_TRUE(save_options(version(1), file));
    const std::string old = read(file);

    // A file-size limit that the new text exceeds (the disk is full, as far as the save sees).
    const int limited = in_child([&] {
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{200, 200};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        return save_options(version(2, 50), file) ? 1 : 0;
    });
    EXPECT_EQ(limited, 0) << "the save reported success";
    EXPECT_EQ(read(file), old);
    EXPECT_EQ(names(dir), std::vector<std::string>{"lystrel.json"});

    // A folder the user may not write in; root may write anywhere, so the save runs as nobody.
    ASSERT_EQ(::chmod(dir.c_str(), 0555), 0);
    const int read_only = in_child([&] {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) {
            return 2;
        }
        return save_options(version(3), file) ? 1 : 0;
    });
    EXPECT_EQ(read_only, 0) << "the save reported success";
    EXPECT_EQ(read(file), old);
    EXPECT_EQ(names(dir), std::vector<std::string>{"lystrel.json"});
}

TEST_F(Saving, AKillAtAnyMomentLeavesTheOldFileOrTheNewOne) {
    ASSERT_TRUE(save_options(version(0), file));
    std::mt19937 random(1234);
    int seen_new = 0;
    for (int i = 0; i < 200; ++i) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            for (int n = 1;; n = n % 2 + 1) {
                save_options(version(n, 20), file);
            }
        }
        ::usleep(random() % 3000);
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        const Loaded loaded = load_options(file);
        ASSERT_FALSE(loaded.unreadable) << "after kill " << i;
        const auto& custom = loaded.options.columns.custom;
        ASSERT_FALSE(custom.empty());
        const bool whole = custom == version(0).columns.custom ||
                           custom == version(1, 20).columns.custom ||
                           custom == version(2, 20).columns.custom;
        ASSERT_TRUE(whole) << "after kill " << i;
        seen_new += custom.size() == 20;
    }
    // The kills did land in the middle of saving, not only before the first one.
    EXPECT_GT(seen_new, 0);
}

#endif  // !_WIN32

}  // namespace
