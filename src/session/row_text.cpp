#include "row_text.h"

#include "account_age.h"
#include "legible.h"
#include "marks_file.h"
#include "tr.h"
#include "utf8.h"
#include "words.h"

#include <algorithm>
#include <cctype>
#include <utility>

namespace {

// How many attributes a line names before it says how many more there are.
constexpr std::size_t WORDS = 4;
// How many lists the row menu names before it says how many more there are.
constexpr std::size_t SOURCES = 8;

// A count as the user's locale writes it.
std::string counted(std::int64_t n) {
    return words::number(n);
}

}  // namespace

std::string attribute_words(const std::vector<std::string>& attributes) {
    std::string text;
    for (std::size_t i = 0; i < attributes.size() && i < WORDS; ++i) {
        text = i ? comma_list(text, attributes[i]) : attributes[i];
    }
    if (attributes.size() > WORDS) {
        const std::size_t more = attributes.size() - WORDS;
        // TRANSLATORS: After the first attributes that a list gives a player ("cheater, bot,
        // …"): %1$s those attributes, %2$s how many more there are.
        text = words::format(P_("%1$s, +%2$s more", "%1$s, +%2$s more", more),
                             {text, std::to_string(more)});
    }
    return text;
}

std::string comma_list(const std::string& list, const std::string& next) {
    // TRANSLATORS: One more thing after a list of them, as in "cheater, bot" or "cheater, your
    // marks" (a list's attributes, then where they come from): %1$s the list so far, %2$s the
    // next.
    return words::format(_("%1$s, %2$s"), {list, next});
}

std::string semicolon_list(const std::string& list, const std::string& next) {
    // TRANSLATORS: One more part after parts that hold commas of their own, as in "cheater,
    // your marks; bot, Example list": %1$s the parts so far, %2$s the next.
    return words::format(_("%1$s; %2$s"), {list, next});
}

std::string and_list(const std::vector<std::string>& parts) {
    if (parts.empty()) {
        return {};
    }
    std::string out = parts.front();
    for (std::size_t i = 1; i + 1 < parts.size(); ++i) {
        out = comma_list(out, parts[i]);
    }
    if (parts.size() > 1) {
        // TRANSLATORS: The last thing of a list, as in "the name, the Steam name and the
        // picture": %1$s the list before it, %2$s the last.
        out = words::format(_("%1$s and %2$s"), {out, parts.back()});
    }
    return out;
}

std::string player_named(const Player& player) {
    // TRANSLATORS: A player of the game's listing: %1$s the user id its status line gives the
    // player (a number the game's commands take), %2$s the player's name: "#412 Scout Main".
    return words::format(_("#%1$s %2$s"),
                         {std::to_string(player.userid), legible::cut(player.name, legible::NAME)});
}

std::string with_words(const std::string& who, const std::string& said) {
    // TRANSLATORS: A player or an account, then what is said of it: "#412 Scout Main (cheater,
    // your marks)".
    return words::format(_("%1$s (%2$s)"), {who, said});
}

std::string matched_words(Targets on) {
    // What of a player a rule matched on, in "Rule "…" of …, on %3$s".
    static constexpr std::pair<Target, const char*> TARGETS[] = {
        // TRANSLATORS: What a rule matched on: the player's name in the game.
        {Target::Name, N_("the name")},
        // TRANSLATORS: What a rule matched on: the name the player's Steam profile shows.
        {Target::SteamName, N_("the Steam name")},
        // TRANSLATORS: What a rule matched on: the picture of the player's Steam profile.
        {Target::Avatar, N_("the picture")},
        // TRANSLATORS: What a rule matched on: a message the player sent in the game's chat.
        {Target::Chat, N_("chat")}};
    std::vector<std::string> parts;
    for (const auto& [target, english] : TARGETS) {
        if (on & bit(target)) {
            parts.push_back(_(english));
        }
    }
    return and_list(parts);
}

std::string rule_note(const std::string& description, const std::string& file_title) {
    // Kept in the rule marks' file, and matched there again by what it says: the same in every
    // language, so that a mark the user took away stays away when the language changes.
    return "rule \"" + legible::cut(description, legible::TITLE) + "\", " +
           legible::cut(file_title, legible::TITLE);
}

std::string rule_mark_text(const ListEntry& kept) {
    const std::string said = attribute_words(kept.attributes);
    const std::string note(MarksFile::note_of(kept));
    return said.empty() ? note : comma_list(said, note);
}

std::string rule_mark_line(const ListEntry& kept) {
    const std::string said = attribute_words(kept.attributes);
    const std::string note(MarksFile::note_of(kept));
    if (said.empty()) {
        // TRANSLATORS: A line of a player's menu: %1$s what the mark says of the rule that gave
        // it (rule "…", the rules file's title).
        return legible::cut(words::format(_("Marked by %1$s"), {note}), legible::LINE);
    }
    // TRANSLATORS: A line of a player's menu: %1$s what the mark says of the rule that gave it
    // (rule "…", the rules file's title), %2$s the attributes it gives.
    return legible::cut(words::format(_("Marked by %1$s: %2$s"), {note, said}), legible::LINE);
}

std::string rule_words(const std::vector<std::string>& attributes, const std::string& description,
                       const std::string& file_title) {
    // TRANSLATORS: What a rule that fired on a player says in the notice: %1$s the attributes it
    // gives, %2$s the rule's description, %3$s the title of its rules file.
    return words::format(_("%1$s: \"%2$s\", %3$s"),
                         {attribute_words(attributes), legible::cut(description, legible::TITLE),
                          legible::cut(file_title, legible::TITLE)});
}

std::string rule_line(const Rule& rule, const std::string& file_title, const std::string& on) {
    std::vector<std::string> attributes = rule.actions.mark;
    attributes.insert(attributes.end(), rule.actions.transient_mark.begin(),
                      rule.actions.transient_mark.end());
    const std::string description = legible::cut(rule.description, legible::TITLE);
    const std::string file = legible::cut(file_title, legible::TITLE);
    const std::string marks = attribute_words(attributes);
    const std::string takes = attribute_words(rule.actions.unmark);
    // A line of a player's menu, of a rule that fired: its description, its rules file, what it
    // matched on, and the attributes it gives and takes away.
    std::string line;
    if (marks.empty() && takes.empty()) {
        // TRANSLATORS: A rule that fired: %1$s its description, %2$s the title of its rules
        // file, %3$s what it matched on ("the name and the picture").
        line = words::format(_("Rule \"%1$s\" of %2$s, on %3$s"), {description, file, on});
    } else if (takes.empty()) {
        // TRANSLATORS: A rule that fired: %1$s its description, %2$s the title of its rules
        // file, %3$s what it matched on ("the name and the picture"), %4$s the attributes it
        // gives.
        line = words::format(_("Rule \"%1$s\" of %2$s, on %3$s: %4$s"),
                             {description, file, on, marks});
    } else if (marks.empty()) {
        // TRANSLATORS: A rule that fired: %1$s its description, %2$s the title of its rules
        // file, %3$s what it matched on ("the name and the picture"), %4$s the attributes it
        // takes away that marks gave.
        line = words::format(_("Rule \"%1$s\" of %2$s, on %3$s: takes away %4$s"),
                             {description, file, on, takes});
    } else {
        // TRANSLATORS: A rule that fired: %1$s its description, %2$s the title of its rules
        // file, %3$s what it matched on ("the name and the picture"), %4$s the attributes it
        // gives, %5$s those it takes away that marks gave.
        line = words::format(_("Rule \"%1$s\" of %2$s, on %3$s: %4$s; takes away %5$s"),
                             {description, file, on, marks, takes});
    }
    return legible::cut(line, legible::LINE);
}

std::string listed_text(const Listed& listed) {
    const std::string said = attribute_words(listed.attributes);
    // TRANSLATORS: Where a player's attributes come from, after them: "cheater, your marks".
    const std::string source = listed.own ? _("your marks") : listed.source->title;
    return said.empty() ? source : comma_list(said, source);
}

std::vector<std::string> known_lines(const std::string& name_now,
                                     const std::vector<Listed>& listed) {
    std::vector<std::string> lines;
    const Listed* latest = nullptr;
    for (const Listed& l : listed) {
        if (lines.size() < SOURCES) {
            const std::string said = attribute_words(l.attributes);
            // TRANSLATORS: The user's own marks, as a line of a player's menu names them before
            // what they say.
            const std::string source = l.own ? _("Your marks") : l.source->title;
            std::string line;
            if (!said.empty() && !l.note.empty()) {
                // TRANSLATORS: A line of a player's menu: %1$s a list (or "Your marks"), %2$s
                // the attributes it gives the player, %3$s its note on the player.
                line = words::format(_("%1$s: %2$s; note: %3$s"), {source, said, l.note});
            } else if (!said.empty()) {
                // TRANSLATORS: A line of a player's menu: %1$s a list (or "Your marks"), %2$s
                // the attributes it gives the player.
                line = words::format(_("%1$s: %2$s"), {source, said});
            } else if (!l.note.empty()) {
                // TRANSLATORS: A line of a player's menu: %1$s a list (or "Your marks"), %2$s
                // its note on the player.
                line = words::format(_("%1$s: note: %2$s"), {source, l.note});
            } else {
                // TRANSLATORS: A line of a player's menu: a list (%1$s) that marks the player
                // with no attribute nor note.
                line = words::format(_("%1$s: marked"), {source});
            }
            lines.push_back(legible::cut(line, legible::LINE));
        }
        if (l.seen_name && (!latest || l.seen_time.value_or(0) > latest->seen_time.value_or(0))) {
            latest = &l;
        }
    }
    if (listed.size() > SOURCES) {
        const std::size_t more = listed.size() - SOURCES;
        // TRANSLATORS: After the lines of the lists that a player's menu names: how many more
        // lists name the player (%1$s).
        const std::string form = P_("and %1$s more lists", "and %1$s more lists", more);
        lines.push_back(words::format(form, {counted(more)}));
    }
    if (latest && *latest->seen_name != legible::cut(name_now, legible::NAME)) {
        if (latest->seen_time) {
            // TRANSLATORS: The name a list last saw the player under (%1$s), and the day (%2$s).
            lines.push_back(words::format(_("Seen as \"%1$s\" on %2$s"),
                                          {*latest->seen_name, words::date(*latest->seen_time)}));
        } else {
            // TRANSLATORS: The name a list last saw the player under (%1$s).
            lines.push_back(words::format(_("Seen as \"%1$s\""), {*latest->seen_name}));
        }
    }
    return lines;
}

std::vector<std::string> met_lines(const Met& met) {
    std::vector<std::string> lines;
    if (met.before) {
        const std::string times = counted(met.times);
        const std::string first = words::date(met.first);
        const std::string last = words::date(*met.before);
        std::string line;
        if (met.hostname_before.empty()) {
            // TRANSLATORS: How often the history met the player (%1$s times), the day of the
            // first time (%2$s) and of the last before now (%3$s).
            line = words::format(P_("Met %1$s time since %2$s, last on %3$s",
                                    "Met %1$s times since %2$s, last on %3$s", met.times),
                                 {times, first, last});
        } else {
            // TRANSLATORS: How often the history met the player (%1$s times), the day of the
            // first time (%2$s) and of the last before now (%3$s), and the server's name then
            // (%4$s).
            line = words::format(P_("Met %1$s time since %2$s, last on %3$s on %4$s",
                                    "Met %1$s times since %2$s, last on %3$s on %4$s", met.times),
                                 {times, first, last, met.hostname_before});
        }
        lines.push_back(legible::cut(line, legible::LINE));
    }
    if (!met.other_names.empty()) {
        std::string names;
        for (std::size_t i = 0; i < met.other_names.size(); ++i) {
            const std::string name = legible::cut(met.other_names[i], legible::NAME);
            names = i ? comma_list(names, name) : name;
        }
        // TRANSLATORS: The other names the history met a player under (%1$s).
        lines.push_back(legible::cut(words::format(_("Also named: %1$s"), {names}), legible::LINE));
    }
    return lines;
}

std::string bans_words(const Bans& bans, bool the_last) {
    std::string said;
    const auto add = [&said](const std::string& part) {
        said = said.empty() ? part : comma_list(said, part);
    };
    if (bans.vac > 0) {
        // Steam's counts in digits, as they have always read.
        add(words::format(P_("%1$s VAC ban", "%1$s VAC bans", bans.vac),
                          {std::to_string(bans.vac)}));
    }
    if (bans.game > 0) {
        add(words::format(P_("%1$s game ban", "%1$s game bans", bans.game),
                          {std::to_string(bans.game)}));
    }
    if (!said.empty()) {
        // When the last ban was.
        std::string when;
        if (bans.days_since_last == 0) {
            // TRANSLATORS: Steam's last VAC or game ban of the player was today.
            when = _("today");
        } else {
            // TRANSLATORS: How long ago Steam's last VAC or game ban of the player was.
            // Digits only, as the ban's age has always read ("3012 days ago").
            when = words::format(P_("%1$s day ago", "%1$s days ago", bans.days_since_last),
                                 {std::to_string(bans.days_since_last)});
        }
        // TRANSLATORS: When the last of the player's bans was: %1$s "today" or "120 days ago".
        add(the_last ? words::format(_("the last %1$s"), {when}) : when);
    }
    if (bans.community) {
        add(_("community ban"));
    }
    return said;
}

std::string bans_cell(const Bans& bans) {
    std::string said = bans_words(bans);
    if (bans.trade != Trade::Free) {
        const std::string trade =
            bans.trade == Trade::Banned ? _("trade ban") : _("trade probation");
        said = said.empty() ? trade : comma_list(said, trade);
    }
    return said;
}

std::vector<std::string> steam_lines(const SteamFacts& facts, const std::string& name_now) {
    std::vector<std::string> lines;
    if (facts.bans) {
        Bans in_game = *facts.bans;
        in_game.community = false;
        std::string line = bans_words(in_game, true);
        if (!line.empty()) {
            line[0] = utf8::ascii_upper(line[0]);
            lines.push_back(std::move(line));
        }
        if (facts.bans->community) {
            lines.push_back(_("Community banned"));
        }
        if (facts.bans->trade != Trade::Free) {
            lines.push_back(facts.bans->trade == Trade::Banned ? _("Trade banned")
                                                               : _("Trade probation"));
        }
    }
    if (facts.profile) {
        const Profile& p = *facts.profile;
        // A name stealer takes a name in the game; the Steam name often stays.
        if (!p.name.empty() && p.name != legible::cut(name_now, 2 * legible::NAME)) {
            const std::string name = legible::cut(p.name, legible::NAME);
            // TRANSLATORS: The name the player's Steam profile shows (%1$s).
            lines.push_back(words::format(_("Steam name: %1$s"), {name}));
        }
        if (!p.visible) {
            lines.push_back(_("Private profile"));
        }
        if (!p.set_up) {
            lines.push_back(_("Profile not set up"));
        }
    }
    return lines;
}

std::optional<std::string> made_line(std::uint64_t account,
                                     const std::optional<SteamFacts>& facts) {
    // The day the account was made where the profile shows it, in place of the estimate.
    if (facts && facts->profile && facts->profile->created) {
        // TRANSLATORS: When a Steam account was made (%1$s): the day its profile shows, or the
        // month its number tells about ("about 2017-11").
        return words::format(_("Account made %1$s"), {words::date(*facts->profile->created)});
    }
    if (const std::string made = words::said(made_of(account)); !made.empty()) {
        return words::format(_("Account made %1$s"), {made});
    }
    return std::nullopt;
}

std::string chat_line(const std::string& message) {
    // TRANSLATORS: A message (%1$s) the player sent in the game's chat.
    return legible::cut(words::format(_("Said: \"%1$s\""), {utf8::field_text(message)}),
                        legible::LINE);
}

std::string chat_ambiguous() {
    return _("Chat in this name is not told: another player has the same name");
}

std::string chat_rule_transient() {
    return _("Matched on chat, which can be forged: its mark lasts only while the rule matches");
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
    // TRANSLATORS: What marks a player's friend when no mark gives it an attribute.
    return all.empty() ? _("marked") : attribute_words(all);
}

std::vector<std::string> friends_lines(const std::vector<std::string>& named, std::size_t count) {
    std::vector<std::string> lines;
    for (const std::string& who : named) {
        // TRANSLATORS: A marked player (%1$s) the player is friends with on Steam.
        lines.push_back(legible::cut(words::format(_("Friends with %1$s"), {who}), legible::LINE));
    }
    if (count > named.size()) {
        const std::size_t more = count - named.size();
        // TRANSLATORS: After the marked friends a player's menu names: how many more (%1$s).
        lines.push_back(words::format(P_("Friends with %1$s more marked player",
                                         "Friends with %1$s more marked players", more),
                                      {counted(more)}));
    }
    return lines;
}

namespace {

// "#5 Sniper, #9 Pyro and 3 more", within a menu line.
std::string players_words(const std::vector<const Player*>& players) {
    std::string text;
    std::size_t told = 0;
    for (; told < players.size() && (told == 0 || text.size() < legible::LINE / 2); ++told) {
        const std::string who = player_named(*players[told]);
        text = told ? comma_list(text, who) : who;
    }
    if (told < players.size()) {
        const std::size_t more = players.size() - told;
        // TRANSLATORS: After the players a line names (%1$s): how many more there are (%2$s).
        text = words::format(P_("%1$s and %2$s more", "%1$s and %2$s more", more),
                             {text, counted(more)});
    }
    return text;
}

}  // namespace

std::string party_line(const std::vector<const Player*>& party) {
    // TRANSLATORS: The player's Steam friends among the players of the listing (%1$s).
    return words::format(_("Friends in this game: %1$s"), {players_words(party)});
}

std::string same_picture_line(const std::vector<const Player*>& same) {
    // TRANSLATORS: Players of the listing whose Steam picture is the player's (%1$s).
    return words::format(_("Same picture as %1$s"), {players_words(same)});
}

std::string listed_reason(const Listed& listed) {
    return attribute_words(listed.attributes);
}

std::string listed_source(const Listed& listed) {
    // TRANSLATORS: Where a player's attributes come from, after them: "cheater, your marks".
    return listed.own ? _("your marks") : listed.source->title;
}
