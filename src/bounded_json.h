// Reading JSON that anyone may have written, in time and memory linear in its size.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace bounded_json {

using json = nlohmann::ordered_json;

// Where and why a text is no JSON that may be read. `line` and `column` count from 1 (the
// column in characters); 0 when the place is not known.
struct Error {
    std::size_t line = 0;
    std::size_t column = 0;
    std::string what;
};

// Whether the member of this key, in an object nested `depth` levels deep (0: the top level's
// members), is wanted in the document. Those that are not are read past but not built.
using Wanted = bool (*)(std::size_t depth, std::string_view key);

// The document, members in the file's order; a repeated key keeps its first place and its last
// value. A NUL byte, anything but white space after the value, and nesting deeper than
// `max_depth` containers anywhere make the text unreadable, as bad syntax does. A leading
// byte-order mark is skipped. Without `wanted`, every member is built.
std::optional<json> parse(std::string_view text, std::size_t max_depth, Error* error = nullptr,
                          Wanted wanted = nullptr);

// "line 3, column 7: <what>", or <what> alone when the place is not known.
std::string describe(const Error& error);

}  // namespace bounded_json
