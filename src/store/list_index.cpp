/*
 * Adds up what a player list says of an account and answers lookups by account. The ListIndex
 * constructor feeds the list's entries through Listed::add into one Listed an account, which
 * points back to the index's own source. KnownPlayers asks the indexes in turn, and the functions
 * at the end grade the attributes found.
 */
#include "list_index.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "legible.h"

void Listed::add(ListEntry entry) {
    // Bounded as an entry's are, however many entries name the account.
    for (const std::string& a : entry.attributes) {
        // Cut before the search, so that two long attributes that are the same once cut are kept
        // as one.
        std::string word = legible::cut(a, legible::WORD);
        if (attributes.size() < MAX_ATTRIBUTES &&
            std::find(attributes.begin(), attributes.end(), word) == attributes.end()) {
            attributes.push_back(std::move(word));
        }
    }
    // An entry without a name changes neither field. A missing time counts as 0, and on equal
    // times the entry added last wins.
    if (entry.seen_name && (!seen_name || entry.seen_time.value_or(0) >= seen_time.value_or(0))) {
        seen_name = legible::cut(*entry.seen_name, legible::NAME);
        seen_time = entry.seen_time;
    }
}

ListIndex::ListIndex(PlayerList list, std::string order)
    : source_{legible::cut(list.title, legible::TITLE), std::move(order),
              // An address longer than any browser takes is no address to fetch.
              list.update_url.size() <= 2048 ? std::move(list.update_url) : std::string()} {
    by_account.reserve(list.entries.size());
    for (ListEntry& entry : list.entries) {
        auto [it, added] = by_account.try_emplace(entry.steamid);
        if (added) {
            it->second.source = &source_;
        }
        it->second.add(std::move(entry));
    }
}

const Listed* ListIndex::find(std::uint64_t account) const {
    const auto it = by_account.find(account);
    return it == by_account.end() ? nullptr : &it->second;
}

// The pointers lead into the indexes, so they are good only while those are held.
std::vector<const Listed*> KnownPlayers::find(std::uint64_t account) const {
    std::vector<const Listed*> found;
    for (const auto& index : all()) {
        if (const Listed* listed = index->find(account)) {
            found.push_back(listed);
        }
    }
    return found;
}

Standing standing_of(const std::vector<std::string>& attributes) {
    for (const std::string& a : attributes) {
        if (a == CHEATER || a == EXPLOITER || a == RACIST || a == "bot") {
            return Standing::Bad;
        }
    }
    return Standing::Suspicious;
}

bool cheater_or_bot(const std::vector<std::string>& attributes) {
    return std::any_of(attributes.begin(), attributes.end(),
                       [](const std::string& a) { return a == CHEATER || a == "bot"; });
}
