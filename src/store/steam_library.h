// Steam's libraries, as its libraryfolders.vdf names them, and which of them holds a game.
// A library's folder is only ever looked at: nothing in it is written or made.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "vdf.h"

namespace steam_library {

struct Library {
    std::filesystem::path path;
    // The file's newer form names the apps each library holds; the older names the folder only.
    bool lists_apps = false;
    std::vector<std::string> apps;  // their numbers, as the file writes them
};

// The libraries of the file's "libraryfolders" block, in its order, in either form:
//   "libraryfolders" { "0" { "path" "..." "apps" { "440" "123" } } }
//   "LibraryFolders" { "TimeNextStatsReport" "..." "1" "D:\\Games\\Steam" }
// None when the file has no such block.
std::vector<Library> libraries(const vdf::Node& root);

// The first library that holds the app: one whose entry names it, else one that has its
// manifest, <library>/steamapps/appmanifest_<app>.acf (a list may be out of date, and the
// older form has none). Null when none does.
const Library* holding(const std::vector<Library>& libraries, std::string_view app);

}  // namespace steam_library
