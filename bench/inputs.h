// Status listings and hostile lines for the benchmarks, made deterministically.
#pragma once

#include <cstddef>
#include <string>

namespace bench {

// The "status" output of a server with `players` connected: the header block, the column line
// and one line per player with a mix of names (spaces, quotes, non-ASCII) and identifier forms.
std::string listing(int players);

// `bytes` of other console output (chat, kill feed, map and connection messages) with `players`
// player lines spread through it.
std::string console_noise(std::size_t bytes, int players);

// One line of `bytes` bytes that starts like a player line and then is made to be hard for the
// matcher: many `"` and spaces, one very long name, or a name that never closes.
enum class Hostile { QuotesAndSpaces, LongName, NoClosingQuote };
std::string hostile_line(Hostile kind, std::size_t bytes);

}  // namespace bench
