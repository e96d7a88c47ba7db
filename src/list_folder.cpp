/*
 * Turns the folder of list files into one merged lookup, and copies new lists into it. Looking,
 * reading and adding share the same helpers: one picks and sorts the files, one reads bytes within
 * the size cap and words each failure. Reading feeds entries into the lookup while the file is
 * still being parsed, and takes them out again when the text proves to be no list. Problems are
 * gathered as text per file, so one bad file does not stop the others.
 */
#include "list_folder.h"

#include <algorithm>
#include <system_error>

#include "player_list.h"
#include "safe_file.h"

namespace fs = std::filesystem;

namespace {

bool is_list_file(const fs::directory_entry& entry) {
    std::string ext = entry.path().extension().u8string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // With an error code, a file whose kind cannot be found out counts as no list instead of
    // throwing.
    std::error_code ec;
    return ext == ".json" && entry.is_regular_file(ec);
}

// The list files of the folder, sorted by name.
std::vector<fs::path> list_files(const fs::path& folder) {
    std::vector<fs::path> files;
    std::error_code ec;
    // A folder that cannot be opened gives no files, and an error on the way ends the loop with
    // the files found so far.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (is_list_file(*it)) {
            files.push_back(it->path());
        }
    }
    // Directory order is unspecified. Sorting keeps two looks at an unchanged folder equal, and
    // fixes the order in which lists are merged.
    std::sort(files.begin(), files.end());
    return files;
}

// The file's bytes, within the cap; or why they could not be had.
bool read_bytes(const fs::path& file, std::string& text, std::string& problem) {
    const std::string name = file.filename().u8string();
    switch (safe_file::read(file, text, MAX_LIST_SIZE)) {
        case safe_file::Read::Done:
            return true;
        case safe_file::Read::TooLarge:
            problem = name + " is larger than " + std::to_string(MAX_LIST_SIZE >> 20) +
                      " MiB, far more than any list";
            return false;
        case safe_file::Read::Missing:
            problem = name + " is gone";
            return false;
        case safe_file::Read::NotAFile:
            problem = name + " is not a file";
            return false;
        case safe_file::Read::Failed:
            break;
    }
    problem = name + " could not be read";
    return false;
}

// The list in a file, or what is wrong with it.
ListRead read_file(const fs::path& file, std::string& text) {
    std::string problem;
    if (!read_bytes(file, text, problem)) {
        return {std::nullopt, {problem}};
    }
    return read_player_list(text, file.filename().u8string());
}

// The first problem, and how many more there are.
std::string summary(const std::vector<std::string>& problems) {
    // Needs at least one problem. Three problems give the first one followed by "(and 2 more)".
    std::string text = problems.front();
    if (problems.size() > 1) {
        text += " (and " + std::to_string(problems.size() - 1) + " more)";
    }
    return text;
}

}  // namespace

FolderLook look_at(const fs::path& folder) {
    FolderLook look;
    for (const fs::path& file : list_files(folder)) {
        std::error_code ec;
        const auto size = fs::file_size(file, ec);
        // Errors are not looked at: a file that vanishes in between gets the library's error
        // values for size and time, which still make an entry to compare.
        const auto time = fs::last_write_time(file, ec);
        look.files.push_back(file.filename().u8string() + "\t" + std::to_string(size) + "\t" +
                             std::to_string(time.time_since_epoch().count()));
    }
    return look;
}

Lists read_lists(const fs::path& folder) {
    Lists lists;
    for (const fs::path& file : list_files(folder)) {
        std::string text;
        std::string problem;
        if (!read_bytes(file, text, problem)) {
            lists.problems.push_back(problem);
            continue;
        }
        // The entries go straight into the lookup: a large list is never held twice.
        // Lists as they are shared take some 150 bytes an entry; a guess low enough that the
        // room made is taken.
        const std::size_t number = lists.known.begin_list(text.size() / 192);
        // The callback runs before it is known whether the whole text is a list, so the lookup may
        // already hold some of its entries when the result arrives.
        const ListRead read =
            read_player_list(text, file.filename().u8string(),
                             [&](ListEntry&& entry) { lists.known.add(number, std::move(entry)); });
        if (read.list) {
            lists.known.name_list(number, read.list->title);
            ++lists.files;
        } else {
            // Works because this list is still the one begun last; the next file's begin_list
            // would put its entries out of reach.
            lists.known.drop_list(number);
        }
        // Checked for lists that were read as well, since single entries of them can have
        // problems.
        if (!read.problems.empty()) {
            lists.problems.push_back(summary(read.problems));
        }
    }
    return lists;
}

Added add_list(const fs::path& file, const fs::path& folder) {
    const std::string name = file.filename().u8string();
    std::string bytes;
    const ListRead read = read_file(file, bytes);
    if (!read.list) {
        return {false, summary(read.problems)};
    }
    std::error_code ec;
    // The error code is not examined here; the outcome of the create call further down decides the
    // answer.
    fs::create_directories(folder, ec);
    const fs::path target = folder / file.filename();
    std::string there;
    std::string problem;
    // Adding the same bytes again counts as success without writing. A file of that name with
    // other content goes on to the create call, whose refusal is then reported.
    if (fs::exists(target, ec) && read_bytes(target, there, problem) && there == bytes) {
        return {true, name + " is already among your lists"};
    }
    const safe_file::Saved saved = safe_file::create(target, bytes);
    if (!saved) {
        return {false, name + " was not added to your lists: " + saved.why};
    }
    const std::size_t players = read.list->entries.size();
    return {true, "Added " + name + " to your lists: " + std::to_string(players) +
                      (players == 1 ? " player" : " players")};
}
