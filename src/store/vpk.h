// Valve's pack files (VPK), which the game keeps most of its own files in. A directory file
// "<name>_dir.vpk" lists every file it packs, by extension, folder and name, with where its
// bytes are: a few at the start may be kept in the list itself ("preload"), the rest after the
// list in the directory file or in an archive "<name>_<NNN>.vpk" beside it. Versions 1 and 2 of
// the directory are read, little-endian as the game writes them, within bounds on every size
// and count, so that any file is safe to read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace vpk {

inline constexpr std::uint32_t SIGNATURE = 0x55aa1234;
// The archive number of a file whose bytes follow the list in the directory file itself.
inline constexpr std::uint16_t IN_DIRECTORY = 0x7fff;
// Archives are named by three digits: a higher number names none.
inline constexpr std::uint16_t MAX_ARCHIVE = 999;

struct Limits {
    // Bytes of the list: the game's largest are a few MiB.
    std::size_t max_tree = std::size_t{64} << 20;
    std::size_t max_files = std::size_t{1} << 20;
    // Bytes of one extension, folder or file name.
    std::size_t max_name = 1024;
};

// What the start of a directory file says.
struct Header {
    std::uint32_t version = 0;  // 1 or 2
    std::size_t size = 0;       // of the header: 12 bytes, or 28 in version 2
    std::uint32_t tree = 0;     // bytes of the list after it
    // Version 2: the bytes of files kept after the list. Version 1 does not say.
    std::uint32_t data = 0;
};

// The header at the start of these bytes; none when they are no directory of a known version,
// or its list is over the bound.
std::optional<Header> header(std::string_view bytes, const Limits& limits = {});

// A file as the list has it. Views into the bytes read.
struct File {
    std::string_view extension;  // " " when it has none
    std::string_view folder;     // " " for the pack's top folder
    std::string_view name;
    std::uint32_t crc = 0;
    std::string_view preload;   // its first bytes
    std::uint16_t archive = 0;  // IN_DIRECTORY, or the number of the archive its other bytes are in
    std::uint32_t offset = 0;   // where they start there (after the list, for IN_DIRECTORY)
    std::uint32_t length = 0;   // how many there are

    // "resource/tf_german.txt"
    std::string path() const;
};

// Hands each file the list at the start of `directory` has (its header and list; what follows
// is not looked at) to `visit`, in the list's order, until `visit` says false. False when the
// list is broken: cut short, a name without its end or over the bound, an entry without its end
// mark, more files than the bound; the files before the fault were handed over.
bool each_file(std::string_view directory, const std::function<bool(const File&)>& visit,
               const Limits& limits = {});

// The file of that path ("resource/tf_german.txt"; a backslash is taken for a slash, and ASCII
// case is ignored, as the game does on Windows) that a whole, unbroken list has; the first, when
// it has two.
std::optional<File> find(std::string_view directory, std::string_view path,
                         const Limits& limits = {});

// The bytes of the file at `path` in the pack whose directory file is `directory_file`, when
// there are at most `cap` of them and every one is there: the preload, then the rest from the
// directory file or from the archive beside it. Only an archive named after the directory file
// ("<name>_dir.vpk": "<name>_<NNN>.vpk" in the same folder) is ever opened. None otherwise.
std::optional<std::string> read(const std::filesystem::path& directory_file, std::string_view path,
                                std::size_t cap, const Limits& limits = {});

}  // namespace vpk
