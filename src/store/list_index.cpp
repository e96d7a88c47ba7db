#include "list_index.h"

#include <algorithm>
#include <ctime>
#include <iterator>
#include <utility>

#include "shown.h"

void Listed::add(ListEntry entry) {
    // Bounded as an entry's are, however many entries name the account.
    for (const std::string& a : entry.attributes) {
        std::string word = shown::cut(a, shown::WORD);
        if (attributes.size() < MAX_ATTRIBUTES &&
            std::find(attributes.begin(), attributes.end(), word) == attributes.end()) {
            attributes.push_back(std::move(word));
        }
    }
    if (entry.seen_name && (!seen_name || entry.seen_time.value_or(0) >= seen_time.value_or(0))) {
        seen_name = shown::cut(*entry.seen_name, shown::NAME);
        seen_time = entry.seen_time;
    }
}

ListIndex::ListIndex(PlayerList list, std::string order)
    : source_{shown::cut(list.title, shown::TITLE), std::move(order),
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

void KnownPlayers::add(std::shared_ptr<const ListIndex> list) {
    remove(list->source().order);
    const auto at = std::upper_bound(
        indexes.begin(), indexes.end(), list->source().order,
        [](const std::string& order, const auto& x) { return order < x->source().order; });
    indexes.insert(at, std::move(list));
}

void KnownPlayers::remove(const std::string& order) {
    indexes.erase(std::remove_if(indexes.begin(), indexes.end(),
                                 [&](const auto& x) { return x->source().order == order; }),
                  indexes.end());
}

std::vector<const Listed*> KnownPlayers::find(std::uint64_t account) const {
    std::vector<const Listed*> found;
    for (const auto& index : indexes) {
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

namespace {

// How many attributes a line names before it says how many more there are.
constexpr std::size_t WORDS = 4;
// How many lists the row menu names before it says how many more there are.
constexpr std::size_t SOURCES = 8;

// "cheater, racist, bot, x, +2 more": a list's attributes as a line names them.
std::string attribute_words(const std::vector<std::string>& attributes) {
    std::string text;
    for (std::size_t i = 0; i < attributes.size() && i < WORDS; ++i) {
        text += (i ? ", " : "") + attributes[i];
    }
    if (attributes.size() > WORDS) {
        text += ", +" + std::to_string(attributes.size() - WORDS) + " more";
    }
    return text;
}

}  // namespace

std::string listed_text(const Listed& listed) {
    const std::string words = attribute_words(listed.attributes);
    return (words.empty() ? "" : words + ", ") + listed.source->title;
}

std::string local_date(std::int64_t seconds) {
    const auto t = static_cast<std::time_t>(seconds);
    std::tm day{};
#ifdef _WIN32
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
        if (lines.size() < SOURCES) {
            const std::string words = attribute_words(l.attributes);
            std::string line = (l.own ? std::string("Your marks") : l.source->title) + ":";
            line += words.empty() ? "" : " " + words;
            if (!l.note.empty()) {
                line += (words.empty() ? " note: " : "; note: ") + l.note;
            }
            if (words.empty() && l.note.empty()) {
                line += " marked";
            }
            lines.push_back(shown::cut(line, shown::LINE));
        }
        if (l.seen_name && (!latest || l.seen_time.value_or(0) > latest->seen_time.value_or(0))) {
            latest = &l;
        }
    }
    if (listed.size() > SOURCES) {
        lines.push_back("and " + shown::count(listed.size() - SOURCES) + " more lists");
    }
    if (latest && *latest->seen_name != shown::cut(player.name, shown::NAME)) {
        std::string line = "Seen as \"" + *latest->seen_name + "\"";
        if (latest->seen_time) {
            line += " on " + local_date(*latest->seen_time);
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

std::vector<Source> KnownPlayers::published() const {
    std::vector<Source> found;
    for (const auto& index : indexes) {
        if (!index->source().update_url.empty()) {
            found.push_back(index->source());
        }
    }
    return found;
}
