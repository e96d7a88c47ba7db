/*
 * Keeps, per account, the text of the rules whose mark was removed, in a JSON file mirrored by a
 * map in memory. Lookups use only the map, which read() rebuilds from the file. A change goes the
 * other way: set() edits a fresh read of the file under the lock, replaces the file, then calls
 * read() so that the map follows the disk.
 */
#include "rule_unmarks.h"

#include <utility>

#include "bounded_json.h"
#include "file_lock.h"
#include "json_file.h"
#include "steamid.h"

namespace {

constexpr std::size_t MAX_FILE = std::size_t{32} << 20;
constexpr std::size_t MAX_DEPTH = 8;
// What a kept mark says of its rules is bounded where it is made; a longer one is no such text.
constexpr std::size_t MAX_RULES_TEXT = 4096;

// Gives 0 for an entry with no usable id, which read() then skips. An id with nothing above its
// low 32 bits counts as unusable too: 123456 >> 32 is 0.
std::uint64_t account_of(const bounded_json::json& entry) {
    const auto id = entry.find("steamid");
    if (id == entry.end() || !id->is_string()) {
        return 0;
    }
    const std::uint64_t account = make_steam64(id->get_ref<const std::string&>());
    return account >> 32 != 0 ? account : 0;
}

}  // namespace

RuleUnmarks::RuleUnmarks(std::filesystem::path path) : file(std::move(path)) {
    read();
}

bool RuleUnmarks::removed(std::uint64_t account, std::string_view rules) const {
    const auto it = by_account.find(account);
    return it != by_account.end() && it->second == rules;
}

void RuleUnmarks::pick_up() {
    if (safe_file::stamp(file) != seen) {
        read();
    }
}

void RuleUnmarks::read() {
    why = {};
    // Emptied before reading, so a file that cannot be read leaves no removals rather than stale
    // ones.
    by_account.clear();
    const bounded_json::json json = read_json_object(file, MAX_FILE, MAX_DEPTH, why, &seen);
    if (!json.is_object()) {
        return;
    }
    const auto removed = json.find("removed");
    if (removed == json.end() || !removed->is_array()) {
        return;
    }
    for (const bounded_json::json& entry : *removed) {
        if (!entry.is_object()) {
            continue;
        }
        const auto rules = entry.find("rules");
        const std::uint64_t account = account_of(entry);
        if (account != 0 && rules != entry.end() && rules->is_string() &&
            rules->get_ref<const std::string&>().size() <= MAX_RULES_TEXT) {
            // When an account is listed twice, the later entry wins.
            by_account[account] = rules->get<std::string>();
        }
    }
}

Outcome RuleUnmarks::set(std::uint64_t account, const std::string& rules) {
    const safe_file::Lock lock(file);
    if (!lock) {
        return Outcome::failed(lock.why());
    }
    Message unreadable;
    bounded_json::json json = read_json_object(file, MAX_FILE, MAX_DEPTH, unreadable);
    Message note;
    if (!json.is_object()) {
        // What cannot be read is kept aside, never written over.
        const Outcome kept = safe_file::back_up(file);
        if (!kept) {
            return kept;
        }
        note = kept.note;
        json = bounded_json::json::object();
    }
    bounded_json::json& removed = json["removed"];
    if (!removed.is_array()) {
        removed = bounded_json::json::array();
    }
    bounded_json::json kept = bounded_json::json::array();
    bool had = false;
    // Entries of other accounts are carried over in order, even those read() would skip. Dropping
    // the account's own entry here and appending it below makes it the newest.
    for (bounded_json::json& entry : removed) {
        if (entry.is_object() && account_of(entry) == account) {
            had = true;
            continue;
        }
        kept.push_back(std::move(entry));
    }
    // Nothing to forget, so the file is not rewritten.
    if (!had && rules.empty()) {
        read();
        return Outcome::done();
    }
    if (!rules.empty()) {
        bounded_json::json entry = bounded_json::json::object();
        entry["steamid"] = SteamID::of(account).as_steam3();
        entry["rules"] = rules.substr(0, MAX_RULES_TEXT);
        kept.push_back(std::move(entry));
    }
    // The front holds the oldest: with 100001 entries, the first one goes.
    if (kept.size() > MAX_RULE_UNMARKS) {
        kept.erase(kept.begin(),
                   kept.begin() + static_cast<std::ptrdiff_t>(kept.size() - MAX_RULE_UNMARKS));
    }
    removed = std::move(kept);
    Outcome saved = safe_file::replace(file, safe_file::platform_line_ends(json.dump(2) + "\n"));
    saved.note = note;
    // Done even when saving failed, so that memory shows what the file holds.
    read();
    return saved;
}
