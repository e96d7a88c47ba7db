// The folder of the community's player lists beside the settings: every "*.json" file in it is
// a list, read at start and again when a file there is added, changed or removed.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "known_players.h"

inline const std::filesystem::path LISTS_FOLDER{"lystrel-lists"};

// What the folder holds, as far as its lists go: each list file's name, size and time of
// change. Two looks that differ tell that the lists must be read again.
struct FolderLook {
    std::vector<std::string> files;

    bool operator==(const FolderLook& o) const { return files == o.files; }
    bool operator!=(const FolderLook& o) const { return !(*this == o); }
};

FolderLook look_at(const std::filesystem::path& folder);

struct Lists {
    KnownPlayers known;
    std::size_t files = 0;  // the lists read
    // Per file that could not be read, or that has entries that could not: the file's name,
    // where and why, and how many more problems it has.
    std::vector<std::string> problems;
};

// Reads every list of the folder, in the order of their names. A file that is no list is left
// as it is, with its problem; the others are read.
Lists read_lists(const std::filesystem::path& folder);

// A file the user gave: when it is a list, it is copied into the folder under its own name,
// never over another file. `message` says what was done, or why not.
struct Added {
    bool ok = false;
    std::string message;
};
Added add_list(const std::filesystem::path& file, const std::filesystem::path& folder);
