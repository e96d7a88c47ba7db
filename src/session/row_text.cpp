#include "row_text.h"

#include "account_age.h"
#include "legible.h"
#include "marks_file.h"
#include "utf8.h"

#include <algorithm>
#include <cctype>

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

std::string rule_note(const std::string& description, const std::string& file_title) {
    return "rule \"" + legible::cut(description, legible::TITLE) + "\", " +
           legible::cut(file_title, legible::TITLE);
}

std::string rule_mark_text(const ListEntry& kept) {
    const std::string words = attribute_words(kept.attributes);
    return (words.empty() ? "" : words + ", ") + std::string(MarksFile::note_of(kept));
}

std::string rule_mark_line(const ListEntry& kept) {
    const std::string words = attribute_words(kept.attributes);
    return legible::cut(
        "Marked by " + std::string(MarksFile::note_of(kept)) + (words.empty() ? "" : ": " + words),
        legible::LINE);
}

std::string rule_words(const std::vector<std::string>& attributes, const std::string& description,
                       const std::string& file_title) {
    return attribute_words(attributes) + ": \"" + legible::cut(description, legible::TITLE) +
           "\", " + legible::cut(file_title, legible::TITLE);
}

std::string rule_line(const Rule& rule, const std::string& file_title, const std::string& on) {
    std::vector<std::string> attributes = rule.actions.mark;
    attributes.insert(attributes.end(), rule.actions.transient_mark.begin(),
                      rule.actions.transient_mark.end());
    std::string line = "Rule \"" + legible::cut(rule.description, legible::TITLE) + "\" of " +
                       legible::cut(file_title, legible::TITLE) + ", on " + on;
    if (!attributes.empty()) {
        line += ": " + attribute_words(attributes);
    }
    if (!rule.actions.unmark.empty()) {
        line += (attributes.empty() ? ": takes away " : "; takes away ") +
                attribute_words(rule.actions.unmark);
    }
    return legible::cut(line, legible::LINE);
}

std::string listed_text(const Listed& listed) {
    const std::string words = attribute_words(listed.attributes);
    return (words.empty() ? "" : words + ", ") +
           (listed.own ? std::string("your marks") : listed.source->title);
}

std::vector<std::string> known_lines(const std::string& name_now,
                                     const std::vector<Listed>& listed) {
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
            lines.push_back(legible::cut(line, legible::LINE));
        }
        if (l.seen_name && (!latest || l.seen_time.value_or(0) > latest->seen_time.value_or(0))) {
            latest = &l;
        }
    }
    if (listed.size() > SOURCES) {
        lines.push_back("and " + legible::count(listed.size() - SOURCES) + " more lists");
    }
    if (latest && *latest->seen_name != legible::cut(name_now, legible::NAME)) {
        std::string line = "Seen as \"" + *latest->seen_name + "\"";
        if (latest->seen_time) {
            line += " on " + legible::date(*latest->seen_time);
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

std::vector<std::string> met_lines(const Met& met) {
    std::vector<std::string> lines;
    if (met.before) {
        std::string line = "Met " + legible::count(met.times) +
                           (met.times == 1 ? " time since " : " times since ") +
                           legible::date(met.first) + ", last on " + legible::date(*met.before);
        if (!met.hostname_before.empty()) {
            line += " on " + met.hostname_before;
        }
        lines.push_back(legible::cut(line, legible::LINE));
    }
    if (!met.other_names.empty()) {
        std::string line = "Also named: ";
        for (std::size_t i = 0; i < met.other_names.size(); ++i) {
            line += (i ? ", " : "") + legible::cut(met.other_names[i], legible::NAME);
        }
        lines.push_back(legible::cut(line, legible::LINE));
    }
    return lines;
}

namespace {

std::string plural(long n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

std::string bans_words(const Bans& bans, bool the_last) {
    std::string words;
    if (bans.vac > 0) {
        words = plural(bans.vac, "VAC ban", "VAC bans");
    }
    if (bans.game > 0) {
        words += (words.empty() ? "" : ", ") + plural(bans.game, "game ban", "game bans");
    }
    if (!words.empty()) {
        words += the_last ? ", the last " : ", ";
        words += bans.days_since_last == 0 ? std::string("today")
                                           : plural(bans.days_since_last, "day ago", "days ago");
    }
    if (bans.community) {
        words += (words.empty() ? "" : ", ") + std::string("community ban");
    }
    return words;
}

std::string bans_cell(const Bans& bans) {
    std::string words = bans_words(bans);
    if (bans.trade != Trade::Free) {
        words += (words.empty() ? "" : ", ") +
                 std::string(bans.trade == Trade::Banned ? "trade ban" : "trade probation");
    }
    return words;
}

std::vector<std::string> steam_lines(const SteamFacts& facts, const std::string& name_now) {
    std::vector<std::string> lines;
    if (facts.bans) {
        Bans in_game = *facts.bans;
        in_game.community = false;
        std::string line = bans_words(in_game, true);
        if (!line.empty()) {
            line[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(line[0])));
            lines.push_back(std::move(line));
        }
        if (facts.bans->community) {
            lines.emplace_back("Community banned");
        }
        if (facts.bans->trade != Trade::Free) {
            lines.emplace_back(facts.bans->trade == Trade::Banned ? "Trade banned"
                                                                  : "Trade probation");
        }
    }
    if (facts.profile) {
        const Profile& p = *facts.profile;
        // A name stealer takes a name in the game; the Steam name often stays.
        if (!p.name.empty() && p.name != legible::cut(name_now, 2 * legible::NAME)) {
            lines.push_back("Steam name: " + legible::cut(p.name, legible::NAME));
        }
        if (!p.visible) {
            lines.emplace_back("Private profile");
        }
        if (!p.set_up) {
            lines.emplace_back("Profile not set up");
        }
    }
    return lines;
}

std::optional<std::string> made_line(std::uint64_t account,
                                     const std::optional<SteamFacts>& facts) {
    // The day the account was made where the profile shows it, in place of the estimate.
    if (facts && facts->profile && facts->profile->created) {
        return "Account made " + legible::date(*facts->profile->created);
    }
    if (const std::string made = made_of(account); !made.empty()) {
        return "Account made " + made;
    }
    return std::nullopt;
}

std::string chat_line(const std::string& message) {
    return legible::cut("Said: \"" + utf8::field_text(message) + "\"", legible::LINE);
}

std::string chat_ambiguous() {
    return "Chat in this name is not told: another player has the same name";
}

std::string chat_rule_transient() {
    return "Matched on chat, which can be forged: its mark lasts only while the rule matches";
}

std::string marked_words(const ListEntry* mine, const ListEntry* kept,
                         const std::vector<const Listed*>& lists) {
    std::vector<std::string> all;
    const auto add = [&all](const std::vector<std::string>& attributes) {
        for (const std::string& a : attributes) {
            if (std::find(all.begin(), all.end(), a) == all.end()) {
                all.push_back(legible::cut(a, legible::WORD));
            }
        }
    };
    for (const ListEntry* e : {mine, kept}) {
        if (e) {
            add(e->attributes);
        }
    }
    for (const Listed* l : lists) {
        add(l->attributes);
    }
    return all.empty() ? std::string("marked") : attribute_words(all);
}

std::vector<std::string> friends_lines(const std::vector<std::string>& named, std::size_t count) {
    std::vector<std::string> lines;
    for (const std::string& who : named) {
        lines.push_back(legible::cut("Friends with " + who, legible::LINE));
    }
    if (count > named.size()) {
        const std::size_t more = count - named.size();
        lines.push_back("Friends with " + legible::count(more) +
                        (more == 1 ? " more marked player" : " more marked players"));
    }
    return lines;
}

namespace {

// "#5 Sniper, #9 Pyro and 3 more", within a menu line.
std::string players_words(const std::vector<const Player*>& players) {
    std::string text;
    std::size_t told = 0;
    for (; told < players.size() && (told == 0 || text.size() < legible::LINE / 2); ++told) {
        text += (told ? ", #" : "#") + std::to_string(players[told]->userid) + " " +
                legible::cut(players[told]->name, legible::NAME);
    }
    if (told < players.size()) {
        text += " and " + legible::count(players.size() - told) + " more";
    }
    return text;
}

}  // namespace

std::string party_line(const std::vector<const Player*>& party) {
    return "Friends in this game: " + players_words(party);
}

std::string same_picture_line(const std::vector<const Player*>& same) {
    return "Same picture as " + players_words(same);
}
