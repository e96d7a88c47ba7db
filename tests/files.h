// Files as the core tests look at them: whole, as bytes, and the names in a folder.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "safe_file.h"

#ifdef _WIN32
#include <process.h>
#else
#include <unistd.h>
#endif

namespace files {

inline int process_id() {
#ifdef _WIN32
    return ::_getpid();
#else
    return static_cast<int>(::getpid());
#endif
}

inline std::string read(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The file's text as written on this platform: Windows ends lines in CR LF.
inline std::string on_disk(std::string text) {
    return safe_file::platform_line_ends(std::move(text));
}

// A path as Steam's key-value files (libraryfolders.vdf) write it: backslashes doubled.
inline std::string vdf_escaped(const std::filesystem::path& p) {
    std::string out;
    for (const char c : p.u8string()) {
        out += c == '\\' ? std::string("\\\\") : std::string(1, c);
    }
    return out;
}

inline void write(const std::filesystem::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary) << text;
}

// Every name in a folder, sorted, but the hidden lock files that changes of a file take turns
// under.
inline std::vector<std::string> names(const std::filesystem::path& folder) {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(folder)) {
        const std::string name = e.path().filename().string();
        if (!(name.front() == '.' && name.size() > 5 &&
              name.compare(name.size() - 5, 5, ".lock") == 0)) {
            out.push_back(name);
        }
    }
    std::sort(out.begin(), out.end());
    return out;
}

// A test's own empty folder, named after the test and the process (two runs at once keep
// apart), with `file` the settings file's place in it; removed with everything in it when the
// test ends.
class Folder : public testing::Test {
  protected:
    void SetUp() override {
        const auto* test = testing::UnitTest::GetInstance();
        dir = std::filesystem::temp_directory_path() /
              ("lystrel-" + std::to_string(process_id()) + "-" +
               test->current_test_info()->test_suite_name() + "-" +
               test->current_test_info()->name());
        remove();
        std::filesystem::create_directories(dir);
        file = dir / "lystrel.json";
    }
    void TearDown() override { remove(); }

    // A test may have made the folder or its files read-only, which Windows will not remove.
    void remove() const {
        namespace fs = std::filesystem;
        std::error_code ec;
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ec);
        for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end;
             it.increment(ec)) {
            fs::permissions(it->path(), fs::perms::owner_read | fs::perms::owner_write,
                            fs::perm_options::add, ec);
        }
        fs::remove_all(dir, ec);
    }

    std::filesystem::path dir;
    std::filesystem::path file;
};

// Dates in UTC, whatever the machine's time zone.
inline void use_utc() {
#ifdef _WIN32
    _putenv_s("TZ", "UTC0");
    _tzset();
#else
    setenv("TZ", "UTC", 1);
    tzset();
#endif
}

}  // namespace files
