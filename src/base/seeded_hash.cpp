/*
 * Hashes text and integers through one keyed function, whose key is made on first use and then
 * kept for the life of the process.
 */
#include "seeded_hash.h"

#include <cstring>

#include <sodium.h>

namespace {

struct Key {
    unsigned char bytes[crypto_shorthash_KEYBYTES];

    Key() {
        // sodium_init only fails where the system has no source of randomness at all.
        if (sodium_init() < 0) {
            std::abort();
        }
        randombytes_buf(bytes, sizeof bytes);
    }
};

const unsigned char* key() {
    // A local static is initialized once even when threads race to it. The key must not change
    // afterwards, or lookups would miss what a container already stored.
    static const Key drawn;
    return drawn.bytes;
}

std::size_t hash_of(const void* data, std::size_t size) {
    unsigned char out[crypto_shorthash_BYTES];
    crypto_shorthash(out, static_cast<const unsigned char*>(data), size, key());
    std::uint64_t h = 0;
    std::memcpy(&h, out, sizeof h);
    return static_cast<std::size_t>(h);
}

}  // namespace

std::size_t SeededHash::operator()(std::string_view text) const {
    return hash_of(text.data(), text.size());
}

std::size_t SeededHash::operator()(std::uint64_t value) const {
    return hash_of(&value, sizeof value);
}
