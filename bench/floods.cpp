#include "floods.h"

#include <functional>
#include <random>
#include <stdexcept>
#include <unordered_map>

namespace floods {

namespace {

// The GNU C++ library's std::hash of a text (its _Hash_bytes, 64-bit) mixes the text in blocks
// of 8 bytes, each by a function that can be run backwards: for any state before two blocks and
// any state wanted after them, a first block drawn at random gives the second.
constexpr std::uint64_t MUL = (std::uint64_t{0xc6a4a793} << 32) + 0x5bd1e995;
constexpr std::uint64_t SEED = 0xc70f6907;

std::uint64_t shift_mix(std::uint64_t v) {
    return v ^ (v >> 47);
}

std::uint64_t mix(std::uint64_t block) {
    return shift_mix(block * MUL) * MUL;
}

std::uint64_t inverse_of(std::uint64_t odd) {
    std::uint64_t x = odd;  // Newton's iteration, in the integers modulo 2^64
    for (int i = 0; i < 6; ++i) {
        x *= 2 - odd * x;
    }
    return x;
}

const std::uint64_t INVERSE = inverse_of(MUL);

std::uint64_t unmix(std::uint64_t mixed) {
    // shift_mix is its own inverse, for a shift of half the width or more.
    return shift_mix(mixed * INVERSE) * INVERSE;
}

bool printable(std::uint64_t block) {
    for (int i = 0; i < 8; ++i) {
        const auto c = static_cast<unsigned char>(block >> (8 * i));
        if (c < 0x20 || c > 0x7E || c == '"' || c == '\\') {
            return false;
        }
    }
    return true;
}

void append_block(std::string& s, std::uint64_t block) {
    for (int i = 0; i < 8; ++i) {
        s += static_cast<char>(block >> (8 * i));
    }
}

// `count` printable chunks of two blocks, each taking the hash's state from `from` to `to`.
std::vector<std::string> chunks(std::uint64_t from, std::uint64_t to, std::size_t count,
                                std::mt19937_64& random) {
    std::vector<std::string> out;
    while (out.size() < count) {
        std::uint64_t bits = random();
        std::uint64_t first = 0;
        for (int i = 0; i < 8; ++i, bits >>= 8) {
            first |= (0x20 + ((bits & 0xFF) * 95 >> 8)) << (8 * i);
        }
        const std::uint64_t second = unmix(((from ^ mix(first)) * MUL) ^ (to * INVERSE));
        if (printable(first) && printable(second)) {
            std::string chunk;
            append_block(chunk, first);
            append_block(chunk, second);
            out.push_back(std::move(chunk));
        }
    }
    return out;
}

}  // namespace

std::vector<std::string> same_hash_texts(std::size_t count) {
    // Two chunks a text: every first chunk takes the start to one state, every second chunk
    // that state to another, so any first with any second gives the same hash.
    std::size_t side = 1;
    while (side * side < count) {
        ++side;
    }
    std::mt19937_64 random(20261215);
    const std::uint64_t start = SEED ^ (32 * MUL);
    const std::uint64_t middle = 0x0123456789abcdefu;
    const std::vector<std::string> firsts = chunks(start, middle, side, random);
    const std::vector<std::string> seconds = chunks(middle, 0xfedcba9876543210u, side, random);
    std::vector<std::string> texts;
    for (std::size_t i = 0; texts.size() < count; ++i) {
        texts.push_back(firsts[i / side] + seconds[i % side]);
    }
    if (count > 1 && std::hash<std::string>()(texts[0]) != std::hash<std::string>()(texts[1])) {
        throw std::runtime_error("std::hash is not the GNU C++ library's: no flood to make");
    }
    return texts;
}

std::vector<std::uint64_t> same_bucket_accounts(std::size_t count, std::size_t room) {
    std::unordered_map<std::uint64_t, int> probe;
    probe.reserve(room);
    const std::uint64_t buckets = probe.bucket_count();
    std::vector<std::uint64_t> accounts;
    // Multiples of the bucket count, past 2^52 (an individual account's type bits) so that they
    // read as accounts.
    std::uint64_t next = ((std::uint64_t{1} << 56) / buckets + 1) * buckets;
    for (std::size_t i = 0; i < count; ++i, next += buckets) {
        accounts.push_back(next);
    }
    return accounts;
}

}  // namespace floods
