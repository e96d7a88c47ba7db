// Hashes for the containers keyed by what files, pastes and downloads hold (accounts, names, the
// keys of a JSON object): SipHash-2-4 (libsodium's crypto_shorthash) under a key drawn at random
// once per process, so that no input can be made whose keys all fall together.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

struct SeededHash {
    using is_transparent = void;

    std::size_t operator()(std::string_view text) const;
    std::size_t operator()(const std::string& text) const {
        return (*this)(std::string_view(text));
    }
    std::size_t operator()(std::uint64_t value) const;
};

template <class Key, class Value>
using SeededMap = std::unordered_map<Key, Value, SeededHash>;
template <class Key>
using SeededSet = std::unordered_set<Key, SeededHash>;
