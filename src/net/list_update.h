// The lists brought up to date from the addresses they are published at, and lists added from
// an address: downloads run off the window's thread, and a download takes a file's place only
// when it reads as a list.
#pragma once

#include <atomic>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "http.h"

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
    Validators before;  // when they are for `url`
};

struct Fetched {
    // Added and NotAdded: of a list added from an address, `message` says all.
    enum class What { Unchanged, Replaced, Failed, Added, NotAdded };
    What what = What::Failed;
    std::string file;
    std::string title;
    std::size_t players = 0;
    // Why it failed; for an added list, the whole message of what was done.
    std::string message;
    Validators now;  // when replaced or unchanged
};

// The file name a download from the address takes: the last part of its path, with only
// letters, digits, ".", "-" and "_" kept; "list.json" when nothing is left.
std::filesystem::path file_name_of(const std::string& url);

// Downloads of lists, run on a thread of their own: the published lists to bring up to date,
// or one address to add a list from. Each result is handed over as it comes.
class ListsFetch {
  public:
    ListsFetch(std::filesystem::path folder, std::vector<Published> lists,
               http::Limits limits = {});
    ListsFetch(std::filesystem::path folder, std::string add_from, http::Limits limits = {});

    void run(const std::function<void()>& ready);
    void cancel() { cancelled = true; }

    std::vector<Fetched> take(bool* done = nullptr);
    std::size_t count() const { return lists.size(); }
    bool adding() const { return !add_from.empty(); }

  private:
    Fetched update(const Published& list);
    Fetched add();

    const std::filesystem::path folder;
    const std::vector<Published> lists;
    const std::string add_from;
    const http::Limits limits;
    std::atomic<bool> cancelled{false};
    std::mutex handing;
    std::vector<Fetched> handed;
    bool finished = false;
};
