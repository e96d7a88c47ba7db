/*
 * Turns a parsed library list into Library entries and finds the one that holds an app.
 * libraries() works on the parsed tree alone and touches no disk. holding() takes its result, goes
 * through the app lists first and asks the file system only when no list names the app. No state
 * is kept between calls.
 */
#include "steam_library.h"

#include <algorithm>
#include <system_error>

#include "utf8.h"

namespace fs = std::filesystem;

namespace steam_library {

namespace {

// Compares characters directly, so the locale has no say and a negative char is simply not a
// digit.
bool is_number(std::string_view s) {
    return !s.empty() &&
           std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A folder as the file names it: UTF-8, which a path takes on any system once it is valid.
fs::path folder_of(std::string_view text) {
    return fs::u8path(utf8::sanitize(text));
}

}  // namespace

std::vector<Library> libraries(const vdf::Node& root) {
    std::vector<Library> found;
    const vdf::Node* folders = root.find("libraryfolders");
    if (!folders || !folders->block) {
        return found;
    }
    for (const vdf::Node& entry : folders->children) {
        Library library;
        if (entry.block) {
            const vdf::Node* path = entry.find("path");
            // An entry without a usable path is dropped whole, along with its apps.
            if (!path || path->block || path->value.empty()) {
                continue;
            }
            library.path = folder_of(path->value);
            if (const vdf::Node* apps = entry.find("apps"); apps && apps->block) {
                library.lists_apps = true;
                for (const vdf::Node& app : apps->children) {
                    library.apps.push_back(app.key);
                }
            }
        } else if (is_number(entry.key) && !entry.value.empty()) {
            library.path = folder_of(entry.value);
        } else {
            continue;  // the older form's other keys: TimeNextStatsReport, ContentStatsID
        }
        found.push_back(std::move(library));
    }
    return found;
}

const Library* holding(const std::vector<Library>& libraries, std::string_view app) {
    // The text becomes part of a file name below, so "../x" or an empty text must end here.
    if (!is_number(app)) {
        return nullptr;
    }
    for (const Library& library : libraries) {
        if (std::find(library.apps.begin(), library.apps.end(), app) != library.apps.end()) {
            return &library;
        }
    }
    const std::string manifest = "appmanifest_" + std::string(app) + ".acf";
    // Runs after every list was searched: if the second library lists 440 and the first only has
    // its manifest, the second wins.
    for (const Library& library : libraries) {
        // With an error code, a folder that cannot be looked at counts as having no manifest
        // instead of throwing.
        std::error_code ec;
        if (fs::is_regular_file(library.path / "steamapps" / manifest, ec)) {
            return &library;
        }
    }
    return nullptr;
}

}  // namespace steam_library
