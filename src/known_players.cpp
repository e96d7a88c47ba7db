/*
 * Merges the entries of many lists into one lookup by account, and words what they say for the
 * table and menus. A list is begun, filled entry by entry, then named or dropped; the number from
 * begin_list ties these calls together and is the index of its title. A Listed points at that
 * title instead of holding a copy, so the title's address also tells which list an entry belongs
 * to. The functions after the class methods only read such results and turn them into a standing
 * or text.
 */
#include "known_players.h"

#include <algorithm>
#include <ctime>
#include <iterator>
#include <utility>

void Listed::add(ListEntry entry) {
    if (attributes.empty()) {
        attributes = std::move(entry.attributes);
    } else {
        // Bounded as an entry's are, however many entries name the account.
        for (std::string& a : entry.attributes) {
            // Once the cap is reached the remaining attributes are dropped, and one that is
            // already there is not added twice.
            if (attributes.size() < MAX_ATTRIBUTES &&
                std::find(attributes.begin(), attributes.end(), a) == attributes.end()) {
                attributes.push_back(std::move(a));
            }
        }
    }
    // A sighting without a time counts as 0, and on a tie the entry added last wins: with 100
    // held, another 100 replaces it and 99 does not. Name and time change together.
    if (entry.seen_name && (!seen_name || entry.seen_time.value_or(0) >= seen_time.value_or(0))) {
        seen_name = std::move(entry.seen_name);
        seen_time = entry.seen_time;
    }
}

std::size_t KnownPlayers::begin_list(std::size_t expected) {
    by_account.reserve(by_account.size() + expected);
    titles.emplace_back();
    last_list_accounts.clear();
    return titles.size() - 1;
}

void KnownPlayers::add(std::size_t list, ListEntry entry) {
    const std::string* title = &titles[list];
    std::vector<Listed>& sources = by_account[entry.steamid];
    // A list's entries come together, so its word on an account is the last one there.
    if (sources.empty() || sources.back().source != title) {
        // The title may still be empty here: only its address matters, and name_list keeps that by
        // assigning in place.
        sources.push_back(Listed{title, {}, {}, {}, {}, false});
        if (list + 1 == titles.size()) {
            last_list_accounts.push_back(entry.steamid);
        }
    }
    sources.back().add(std::move(entry));
}

void KnownPlayers::name_list(std::size_t list, std::string title) {
    titles[list] = std::move(title);
}

void KnownPlayers::drop_list(std::size_t list) {
    if (list + 1 != titles.size()) {
        return;
    }
    for (const std::uint64_t account : last_list_accounts) {
        const auto it = by_account.find(account);
        // As a list's entries come together, each account was noted once, and the list begun last
        // has its word at the back. One pop therefore removes exactly that word.
        it->second.pop_back();
        if (it->second.empty()) {
            by_account.erase(it);
        }
    }
    last_list_accounts.clear();
}

void KnownPlayers::add(PlayerList list) {
    const std::size_t number = begin_list(list.entries.size());
    for (ListEntry& entry : list.entries) {
        add(number, std::move(entry));
    }
    name_list(number, std::move(list.title));
}

const std::vector<Listed>* KnownPlayers::find(std::uint64_t account) const {
    const auto it = by_account.find(account);
    return it == by_account.end() ? nullptr : &it->second;
}

Standing standing_of(const std::vector<std::string>& attributes) {
    for (const std::string& a : attributes) {
        if (a == CHEATER || a == EXPLOITER || a == RACIST || a == "bot") {
            return Standing::Bad;
        }
    }
    return Standing::Suspicious;
}

std::string listed_text(const Listed& listed) {
    std::string text;
    for (const std::string& a : listed.attributes) {
        text += a + ", ";
    }
    return text + *listed.source;
}

std::string local_date(std::int64_t seconds) {
    const auto t = static_cast<std::time_t>(seconds);
    std::tm day{};
#ifdef _WIN32
    // The Windows function takes the result first and the time second, the reverse of localtime_r.
    localtime_s(&day, &t);
#else
    localtime_r(&t, &day);
#endif
    char text[16];
    std::strftime(text, sizeof text, "%Y-%m-%d", &day);
    return text;
}

std::vector<std::string> known_lines(const Player& player, const std::vector<Listed>& listed) {
    std::vector<std::string> lines;
    const Listed* latest = nullptr;
    for (const Listed& l : listed) {
        std::string line = (l.own ? std::string("Your marks") : *l.source) + ":";
        for (std::size_t i = 0; i < l.attributes.size(); ++i) {
            line += (i == 0 ? " " : ", ") + l.attributes[i];
        }
        if (!l.note.empty()) {
            line += (l.attributes.empty() ? " note: " : "; note: ") + l.note;
        }
        if (l.attributes.empty() && l.note.empty()) {
            line += " marked";
        }
        lines.push_back(std::move(line));
        // Only a strictly later sighting replaces the one held, so on equal times the list added
        // first is quoted.
        if (l.seen_name && (!latest || l.seen_time.value_or(0) > latest->seen_time.value_or(0))) {
            latest = &l;
        }
    }
    if (latest && *latest->seen_name != player.name) {
        std::string line = "Seen as \"" + *latest->seen_name + "\"";
        if (latest->seen_time) {
            line += " on " + local_date(*latest->seen_time);
        }
        lines.push_back(std::move(line));
    }
    return lines;
}
