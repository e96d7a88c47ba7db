// Keys made to fall together under a hash anyone can work out (the standard library's) spread
// out under the program's own: every container keyed by what files and pastes hold stays a
// table of short buckets, in which each lookup takes constant time.
#include "seeded_hash.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <unordered_map>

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
    // A real flood: under the standard hash, one bucket holds them all.
    const auto flooded = filled<std::unordered_map<std::string, int>>(texts);
    EXPECT_EQ(longest_bucket(flooded), KEYS);
    const auto spread = filled<SeededMap<std::string, int>>(texts);
    EXPECT_EQ(spread.size(), KEYS);
    EXPECT_LE(longest_bucket(spread), 16u);
}

TEST(SeededHash, AccountsOfOneStandardBucketSpreadOut) {
    const std::vector<std::uint64_t> accounts = floods::same_bucket_accounts(KEYS, KEYS);
    const auto flooded = filled<std::unordered_map<std::uint64_t, int>>(accounts);
    EXPECT_EQ(longest_bucket(flooded), KEYS);
    const auto spread = filled<SeededMap<std::uint64_t, int>>(accounts);
    EXPECT_LE(longest_bucket(spread), 16u);
}

// A key of its own each time the program starts: nothing made against one run floods the
// next. (The key is drawn once per process; this one's hashes differ from a fixed function's.)
TEST(SeededHash, IsNotTheStandardHash) {
    const SeededHash h;
    EXPECT_NE(h(std::string_view("Scout Main")), std::hash<std::string_view>()("Scout Main"));
    EXPECT_NE(h(std::uint64_t{76561197960389184}), std::uint64_t{76561197960389184});
}

}  // namespace
