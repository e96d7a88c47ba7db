// Names that look alike without being the same: "Scout" and "Sсout" with a Cyrillic "с", "Kit"
// with a Kelvin sign for its "K". Told by the confusable skeleton of Unicode TS #39, from the
// system's ICU (icu.h), loaded the first time a skeleton is needed.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// Names longer than this (the game's are at most 32 bytes) are compared only as they are.
inline constexpr std::size_t LONGEST_NAME_LOOKED_AT = 128;

// The text's confusable skeleton: texts that look alike have the same one. Nothing where ICU
// cannot be had (older Windows, Wine): then only exact copies are found.
std::optional<std::string> skeleton(std::string_view text);

// The skeleton of a player's name as the same-name check compares names: once its hidden
// characters (without_hidden) and the white space at both ends are gone.
std::optional<std::string> lookalike_key(std::string_view name);
