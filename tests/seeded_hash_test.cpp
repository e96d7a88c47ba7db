// Keys made to fall together under a hash anyone can work out (the standard library's) spread
// out under the program's own: every container keyed by what files and pastes hold stays a
// table of short buckets, in which each lookup takes constant time.
#include "seeded_hash.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <unordered_map>

#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "floods.h"

namespace {

constexpr std::size_t KEYS = 5000;

// The most keys any one bucket holds.
template <class Map>
std::size_t longest_bucket(const Map& map) {
    std::size_t longest = 0;
    for (std::size_t b = 0; b < map.bucket_count(); ++b) {
        longest = std::max(longest, map.bucket_size(b));
    }
    return longest;
}

// This process's hashes of a text and of an account, in a line.
std::string hashes_line() {
    const SeededHash h;
    return "hashes " + std::to_string(h(std::string_view("Scout Main"))) + " " +
           std::to_string(h(std::uint64_t{76561197960389184}));
}

template <class Map, class Keys>
Map filled(const Keys& keys) {
    Map map;
    map.reserve(keys.size());
    for (const auto& k : keys) {
        map.emplace(k, 0);
    }
    return map;
}

TEST(SeededHash, TextsOfOneStandardHashSpreadOut) {
    const std::vector<std::string> texts = floods::same_hash_texts(KEYS);
    // The precondition: a real flood, one bucket of the standard hash holds them all.
    const auto flooded = filled<std::unordered_map<std::string, int>>(texts);
    ASSERT_EQ(longest_bucket(flooded), KEYS);
    const auto spread = filled<SeededMap<std::string, int>>(texts);
    EXPECT_EQ(spread.size(), KEYS);
    EXPECT_LE(longest_bucket(spread), 16u);
}

TEST(SeededHash, AccountsOfOneStandardBucketSpreadOut) {
    const std::vector<std::uint64_t> accounts = floods::same_bucket_accounts(KEYS, KEYS);
    const auto flooded = filled<std::unordered_map<std::uint64_t, int>>(accounts);
    ASSERT_EQ(longest_bucket(flooded), KEYS);
    const auto spread = filled<SeededMap<std::uint64_t, int>>(accounts);
    EXPECT_LE(longest_bucket(spread), 16u);
}

#ifndef _WIN32
// A key of its own each time the program starts: nothing made against one run floods the next.
// Another process (a run of its own) hashes the same keys otherwise.
TEST(SeededHash, EachRunHasAKeyOfItsOwn) {
    int pipe_ends[2];
    ASSERT_EQ(::pipe(pipe_ends), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // A new process image, so that nothing of this one's key is inherited.
        ::dup2(pipe_ends[1], 1);
        ::execl("/proc/self/exe", "core_tests",
                "--gtest_filter=SeededHash.DISABLED_PrintsItsHashes",
                "--gtest_also_run_disabled_tests", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(pipe_ends[1]);
    std::string out;
    char buffer[256];
    for (ssize_t n; (n = ::read(pipe_ends[0], buffer, sizeof buffer)) > 0;) {
        out.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(pipe_ends[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    const std::string mine = hashes_line();
    ASSERT_NE(out.find("hashes "), std::string::npos) << out;
    const std::string theirs = out.substr(out.find("hashes "));
    EXPECT_NE(theirs.substr(0, theirs.find('\n')), mine);
}
#endif

// Run by the test above in a process of its own.
TEST(SeededHash, DISABLED_PrintsItsHashes) {
    std::printf("%s\n", hashes_line().c_str());
}

}  // namespace
