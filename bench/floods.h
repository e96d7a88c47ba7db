// Inputs made to flood a hash table whose hash anyone can work out: keys that std::hash (as the
// GNU C++ library computes it) gives one value, and accounts that std::unordered_map puts in
// one bucket. The program hashes with a key of its own drawn at random, so to it they are
// ordinary inputs; the benchmarks and tests show that they stay so.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace floods {

// `count` distinct texts of 32 printable ASCII characters (no quote, no backslash) that
// std::hash<std::string> gives one value. Generated the same way each time.
std::vector<std::string> same_hash_texts(std::size_t count);

// `count` accounts (64-bit values above 2^32) that an std::unordered_map<std::uint64_t, ...>
// given room for `room` keys (reserve) puts in one bucket.
std::vector<std::uint64_t> same_bucket_accounts(std::size_t count, std::size_t room);

}  // namespace floods
