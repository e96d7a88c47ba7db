/*
 * Keeps the trusted accounts in memory in two members that read() fills together: a map for
 * lookups and a vector for the order. A file without a usable list of players leaves both empty. A
 * change is made to the JSON as read from disk under the lock, not to the members, and the file is
 * read again after the write, so that memory follows it. Reading and changing both rely on
 * account_of to tell whose entry it is.
 */
#include "trusted_file.h"

#include <algorithm>
#include <utility>

#include "bounded_json.h"
#include "file_lock.h"
#include "json_file.h"
#include "legible.h"
#include "steamid.h"

namespace {

constexpr std::size_t MAX_DEPTH = 32;

// The file as JSON: an object, or null and why.
bounded_json::json read_object(const std::filesystem::path& file, Message& why,
                               safe_file::Stamp* stamp = nullptr) {
    return read_json_object(file, MAX_TRUSTED_FILE, MAX_DEPTH, why, stamp);
}

// The account of an entry: a Steam3 text, a 64-bit number as text, or a JSON integer.
std::uint64_t account_of(const bounded_json::json& entry) {
    if (!entry.is_object()) {
        return 0;
    }
    const auto id = entry.find("steamid");
    if (id == entry.end()) {
        return 0;
    }
    std::uint64_t account = 0;
    if (id->is_string()) {
        account = make_steam64(id->get_ref<const std::string&>());
    } else if (id->is_number_unsigned()) {
        // A negative number or a fraction is not unsigned, so the account stays 0.
        account = id->get<std::uint64_t>();
    }
    // Zero stands for no account. A bare account number such as 123456 shifts to 0 and is turned
    // away, since a 64-bit SteamID has bits set in its upper half.
    return account >> 32 != 0 ? account : 0;
}

}  // namespace

TrustedFile::TrustedFile(std::filesystem::path path) : file(std::move(path)) {
    read();
}

std::string TrustedFile::nickname(std::uint64_t account) const {
    const auto it = by_account.find(account);
    return it == by_account.end() ? std::string() : it->second;
}

bool TrustedFile::pick_up() {
    if (safe_file::stamp(file) == seen) {
        return false;
    }
    const std::vector<std::uint64_t> before = order;
    read();
    // A changed nickname alone gives false, though read() has taken it up; the same accounts in
    // another order give true.
    return order != before;
}

void TrustedFile::read() {
    why = {};
    // Cleared before the early returns below, which would otherwise leave the accounts of an
    // earlier read trusted.
    order.clear();
    by_account.clear();
    const bounded_json::json json = read_object(file, why, &seen);
    if (!json.is_object()) {
        return;
    }
    const auto players = json.find("players");
    if (players == json.end() || !players->is_array()) {
        return;
    }
    for (const bounded_json::json& entry : *players) {
        const std::uint64_t account = account_of(entry);
        if (account == 0) {
            continue;
        }
        std::string nickname;
        if (const auto n = entry.find("nickname"); n != entry.end() && n->is_string()) {
            nickname = legible::cut(n->get_ref<const std::string&>(), legible::NAME);
        }
        // The first entry of an account wins; a repeat changes neither nickname nor order, so both
        // members hold the same accounts.
        if (by_account.emplace(account, std::move(nickname)).second) {
            order.push_back(account);
        }
    }
}

Outcome TrustedFile::set(std::uint64_t account, bool trusted) {
    const safe_file::Lock lock(file);
    if (!lock) {
        return Outcome::failed(lock.why());
    }
    Message unreadable;
    bounded_json::json json = read_object(file, unreadable);
    const bool readable = json.is_object();
    if (!readable) {
        json = bounded_json::json::object();
    }
    // A reference into json, so the edits below are part of what is dumped at the end.
    bounded_json::json& players = json["players"];
    if (!players.is_array()) {
        players = bounded_json::json::array();
    }
    const bool was = std::any_of(players.begin(), players.end(),
                                 [account](const auto& e) { return account_of(e) == account; });
    // When the file already says so, neither a backup nor a write takes place.
    if (was == trusted) {
        read();
        return Outcome::done();
    }
    Message note;
    if (!readable) {
        // What cannot be read is kept aside, never written over.
        const Outcome kept = safe_file::back_up(file);
        if (!kept) {
            return kept;
        }
        note = kept.note;
    }
    if (trusted) {
        bounded_json::json entry = bounded_json::json::object();
        entry["steamid"] = SteamID::of(account).as_steam3();
        players.push_back(std::move(entry));
    } else {
        // Every entry of the account goes.
        bounded_json::json kept = bounded_json::json::array();
        for (bounded_json::json& entry : players) {
            if (account_of(entry) != account) {
                kept.push_back(std::move(entry));
            }
        }
        players = std::move(kept);
    }
    Outcome saved = safe_file::replace(file, safe_file::platform_line_ends(json.dump(2) + "\n"));
    saved.note = note;
    read();
    return saved;
}
