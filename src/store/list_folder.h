// The folder of the community's player lists beside the settings: every "*.json" file in it is
// a list, or a rules file (one whose top level has "rules" and no "players"). It is read off the
// window's thread, and then again file by file as its files are added, changed or removed.
#pragma once

#include <atomic>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "list_file.h"
#include "list_index.h"
#include "outcome.h"
#include "rules_index.h"

inline const std::filesystem::path LISTS_FOLDER{"lystrel-lists"};

// All lists together are read up to this size; a list past it is not read, and told of as a
// list over the cap of one file is.
inline constexpr std::size_t MAX_LISTS_SIZE = std::size_t{256} << 20;

// What the folder holds, as far as its lists go: per list file's name, its size and time of
// change. Two looks that differ in a file tell that it must be read again.
using FolderLook = std::map<std::string, std::string>;

FolderLook look_at(const std::filesystem::path& folder);

// One list file of the folder, as read now.
struct FolderFile {
    std::string name;
    std::string look;  // its entry in the folder's look; empty when the file is gone
    // The list by account, when the file is one.
    std::shared_ptr<const ListIndex> list;
    // The rules, compiled, when the file is a rules file.
    std::shared_ptr<const RulesIndex> rules;
    // Why the file, or entries of it, could not be read: its first problem, and how many more
    // there are (ListProblemsMore); empty when there is none.
    Message problem;
};

// Reads the folder's list files that were added or changed since `before`, in the order of
// their names, handing each over as it is read (its list by account, built here), the rules
// files after the lists, within one budget for compiling them all (`limits`), and tells of each
// that is gone: only one file's list is ever held here. The lists are read up to
// MAX_LISTS_SIZE in all, counted in that order over every list file there. Stops between files, and
// inside one, once `cancelled` holds. Returns the folder's look as read.
FolderLook read_changed(const std::filesystem::path& folder, const FolderLook& before,
                        const std::function<void(FolderFile&&)>& deliver,
                        const std::atomic<bool>* cancelled = nullptr,
                        std::size_t cap = MAX_LISTS_SIZE, RuleLimits limits = {});

// The problem as a line that names the file itself has it: without the file's name before it,
// when it has that name (ListFileProblem), in a summary's first problem too.
Message without_name(const Message& problem, const std::string& file_name);

// The name as every system can hold it: a name Windows keeps for a device (CON, PRN, AUX, NUL,
// COM0 to COM9, LPT0 to LPT9, in any case and whatever follows its first dot, as in "nul.json")
// gets a "_" after its device part, so that a folder copied from Linux stays usable on Windows.
std::filesystem::path portable_name(const std::filesystem::path& name);

// What a text holds as the folder reads it: a player list or a rules file, how much ("12
// players", "3 rules"), its title, or why it is neither.
struct Readable {
    bool ok = false;
    bool rules = false;
    Message count;      // ListPlayers or ListRules
    std::string title;  // "file_info"."title", when it gives one
    Message problem;    // when not ok or not whole: the first problem, without the file's name
    // Whole and well-formed: a rules file that breaks off keeps the rules before, and is no
    // file to replace another with.
    bool whole = true;
};
Readable readable(std::string_view text, const std::string& file_name);

// A file the user gave: when it is a list, it is copied into the folder, never over another
// file, under its own name, or under a ".json" one when its own would not be read as a list.
// Its note says what was done; its why, why not.
Outcome add_list(const std::filesystem::path& file, const std::filesystem::path& folder);
// The same for a list's text, to be named `file_name` (a download's).
Outcome add_list_text(const std::string& text, const std::filesystem::path& file_name,
                      const std::filesystem::path& folder);
