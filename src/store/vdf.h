// Valve's text key-value files (KeyValues, ".vdf"), as Steam writes libraryfolders.vdf: quoted
// keys and values with \" \\ \n \t escapes, nested { } blocks, // comments, unquoted words and
// CR LF line ends. Read in time linear in the text, with bounds on its size, its depth and how
// many keys it holds, so that any file is safe to read.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "message.h"

namespace vdf {

// A key with its value: a text, or a block of keys in the file's order.
struct Node {
    std::string key;
    std::string value;  // empty for a block
    std::vector<Node> children;
    bool block = false;

    // The first child of this key, compared without regard to ASCII case as Steam does; none
    // when there is no such child or this is no block.
    const Node* find(std::string_view child_key) const;
};

struct Limits {
    std::size_t max_size = 1 << 20;  // bytes of text
    std::size_t max_depth = 32;      // blocks inside blocks; each is a call deeper
    std::size_t max_keys = 100000;   // keys in all
};

// Where and why a text could not be read. `line` and `column` count from 1 (the column in
// characters); 0 when the fault has no one place (the text is too large).
struct Error {
    std::size_t line = 0;
    std::size_t column = 0;
    Message what;
};

// The file's keys as the children of a block with no key; nothing when it is no such file. A
// leading byte-order mark is skipped; a text in UTF-16 with its mark (either byte order), as the
// game's localisation files are, is read as its UTF-8, within the size in bytes. A conditional
// ("[$WIN32]") after a key or a value is passed over: both branches are kept.
std::optional<Node> parse(std::string_view text, Error* error = nullptr, const Limits& limits = {});

// TextAt(line, column, what), or `what` alone when the place is not known.
Message describe(const Error& error);

}  // namespace vdf
