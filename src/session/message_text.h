// The words of the lower layers' messages, one module for each area's codes. Each says the
// messages of its own codes, and nothing (nullopt) for any other.
#pragma once

#include <optional>
#include <string>

#include "message.h"

namespace words {

std::optional<std::string> base_words(const Message& message);
std::optional<std::string> core_words(const Message& message);
std::optional<std::string> files_words(const Message& message);
std::optional<std::string> lists_words(const Message& message);
std::optional<std::string> game_words(const Message& message);
std::optional<std::string> net_words(const Message& message);

// Argument `i` of the message as words: its text, its number by the locale, or the words of
// the message it holds; empty when the message has no such argument.
std::string arg(const Message& message, std::size_t i);
// Argument `i`'s number (0 when it is none), for choosing a plural.
std::int64_t count_of(const Message& message, std::size_t i);

}  // namespace words
