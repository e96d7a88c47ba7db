// The lists brought up to date from the addresses they are published at, and lists added from
// an address: downloads run off the window's thread, and a download takes a file's place only
// when it reads as a list.
#pragma once

#include <atomic>
#include <cstddef>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "http.h"
#include "message.h"

// What the last replies said of each list's version (ETag, Last-Modified), by list file, for
// the conditional requests of the next update.
inline const std::filesystem::path LIST_UPDATES_FILE{"lystrel-list-updates.json"};

struct Validators {
    std::string url;  // the address they came from; another address starts afresh
    std::string etag;
    std::string last_modified;
};
using ValidatorsByFile = std::map<std::string, Validators>;

ValidatorsByFile read_validators(const std::filesystem::path& file);
std::string write_validators(const ValidatorsByFile& all);

// A list to bring up to date.
struct Published {
    std::string file;   // its file's name in the lists folder
    std::string title;  // as shown
    std::string url;
    Validators before;   // when they are for `url`
    bool rules = false;  // a rules file: replaced only by a rules file, as a list by a list
};

struct Fetched {
    // Added and NotAdded: of a list added from an address, `message` says all.
    enum class What { Unchanged, Replaced, Failed, Added, NotAdded };
    What what = What::Failed;
    std::string file;
    std::string title;
    Message count;  // "12 players", "3 rules": what came, when replaced
    // Why it failed; for an added list, the whole message of what was done.
    Message message;
    Validators now;  // when replaced or unchanged
};

// The file name a download from the address takes: the last part of its path, with only
// letters, digits, ".", "-" and "_" kept; "list.json" when nothing is left.
std::filesystem::path file_name_of(const std::string& url);

// Brings a list up to date from where it is published: the download takes the file's place
// only when it reads as a list. Waits on the network: never call it on the window's thread.
// Stops soon once `cancel` holds.
Fetched update_list(const std::filesystem::path& folder, const Published& list,
                    const std::atomic<bool>& cancel, const http::Limits& limits = {});

// Adds the list at `url` to the folder, as a file of a name from the address (file_name_of),
// never over another file.
Fetched add_list_from(const std::filesystem::path& folder, const std::string& url,
                      const std::atomic<bool>& cancel, const http::Limits& limits = {});
