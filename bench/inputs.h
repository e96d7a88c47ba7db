// Status listings and hostile lines for the benchmarks, made deterministically.
#pragma once

#include <cstddef>
#include <filesystem>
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

// `players` lines of one name, every other one with a zero-width space after it: the shape of a
// bot raid on a server, and the worst case for telling same names apart.
std::string one_name(int players);

// Settings files of a hostile shape: `count` empty objects in an array beside the columns, or
// `count` distinct keys among the columns' own.
std::string settings_with_objects(std::size_t count);
std::string settings_with_keys(std::size_t count);

// A player list file of `entries` entries as lists in use write them: indented, with
// attributes, the name last seen and its time; made-up accounts from [U:1:1000000] on.
std::string player_list(int entries);

// A folder of the benchmark's own under the temporary folder, removed with all it holds.
class Folder {
  public:
    explicit Folder(const std::string& name);
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;
    ~Folder();

    // Writes a file of the folder, making the folders on its way.
    std::filesystem::path write(const std::filesystem::path& file, const std::string& text) const;

    const std::filesystem::path dir;
};

}  // namespace bench
